#include "MenuScreens.h"

#include "Form_Options.h"
#include "Form_Version.h"
#include "conditions/Form_Extract.h"
#include "conditions/Form_PlayConditions.h"
#include "conditions/Form_SaverConditions.h"
#include "creation/Form_AlbumCreate.h"
#include "editing/Form_AlbumEdit.h"
#include "master/Form_EraRegister.h"
#include "master/Form_GroupRegister.h"
#include "master/Form_PeopleRegister.h"
#include "master/Form_WhatRegister.h"
#include "play/Form_Player.h"
#include "view/Form_SingleView.h"

MenuScreenTable Zel_MenuScreens()
{
    // A player tile opens its photo alone; the player holds its own clock meanwhile.
    Form_Player::SetSingleViewOpener(Zel_OpenModal<Form_SingleView>);
    MenuScreenTable screens;
    screens[0] = Zel_OpenModal<Form_GroupRegister>;
    screens[1] = Zel_OpenModal<Form_PeopleRegister>;
    screens[2] = Zel_OpenModal<Form_WhatRegister>;
    screens[3] = Zel_OpenModal<Form_EraRegister>;
    screens[5] = Zel_OpenModal<Form_AlbumCreate>;
    screens[6] = Zel_OpenModal<Form_Extract>;
    screens[7] = Zel_OpenModal<Form_PlayConditions>;
    screens[8] = Zel_OpenModal<Form_SaverConditions>;
    screens[9] = Zel_OpenModal<Form_AlbumEdit>;
    screens[kButtonOptions] = Zel_OpenModal<Form_Options>;
    screens[kButtonVersion] = Zel_OpenModal<Form_Version>;
    return screens;
}
