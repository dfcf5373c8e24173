/*
 * Ties the menu to the program's screens. Zel_MenuScreens fills the table of openers by button
 * index, after setting the openers the player, faces and people screens use to reach further
 * screens. Zel_OpenPhotoAlone shows one album photo by borrowing the single view's global play
 * state and restoring it afterwards.
 */
#include "MenuScreens.h"

#include "db/Zel_ConstDef.h"

#include "Form_Options.h"
#include "Form_Version.h"
#include "conditions/Form_Extract.h"
#include "conditions/Form_PlayConditions.h"
#include "conditions/Form_SaverConditions.h"
#include "creation/Form_AlbumCreate.h"
#include "editing/Form_AlbumEdit.h"
#include "facenames/Form_FaceNames.h"
#include "master/Form_EraRegister.h"
#include "master/Form_GroupRegister.h"
#include "master/Form_PeopleRegister.h"
#include "master/Form_WhatRegister.h"
#include "play/Form_Player.h"
#include "view/Form_SingleView.h"

#include <tuple>

using namespace Qt::StringLiterals;

void Zel_OpenPhotoAlone(QWidget* owner, const AlbumPhoto& photo)
{
    // The single view shows the play list's photo: a list of this one photo while it is open.
    const auto saved = std::tuple(G_PlayList, G_ViewPhoto, G_ViewIndex, G_PhotoFolder, G_PhotoName,
                                  G_ViewHosoku, G_PreviewTitle);
    PlayItem item;
    item.year = Int16(photo.yy);
    item.month = Int16(photo.mm);
    item.day = Int16(photo.dd);
    item.what = Int16(photo.what);
    item.serial = Int16(photo.serial);
    item.fileType = photo.type;
    Zel_DBAccess db;
    Zel_Recordset rec;
    S_DBOpen(db);
    // The rotation and title come from 管理DB, matched on year, month, what, serial and type; when
    // the query fails or finds no row, the item keeps the values PlayItem starts with.
    if (db.F_MDBSelect(rec, u"ka_kaiten,ka_taitol"_s, u"管理DB"_s,
                       u"Ka_yy = ? AND Ka_mm = ? AND ka_baid = ? AND ka_syaid = ? AND ka_keisiki = ?"_s,
                       QString(), {photo.yy, photo.mm, photo.what, photo.serial, photo.type}) &&
        rec.HasRow()) {
        std::int32_t turn = 0;
        rec.Get(u"ka_kaiten", turn);
        item.turn = turn;
        rec.Get(u"ka_taitol", item.title);
    }
    // A one-item list at index 0 makes the single view show only this photo, named by photo.path()
    // under the folder ".".
    G_PlayList = {item};
    G_ViewPhoto = 1;
    G_ViewIndex = 0;
    G_PhotoFolder = u"."_s;
    G_PhotoName = photo.path();
    // The date line is built from the photo's year, month and day, followed by 年, 月 and 日.
    G_ViewHosoku = u"%1年%2月%3日"_s.arg(photo.yy).arg(photo.mm).arg(photo.dd);
    G_PreviewTitle = item.title.trimmed();
    Zel_OpenModal<Form_SingleView>(owner);
    std::tie(G_PlayList, G_ViewPhoto, G_ViewIndex, G_PhotoFolder, G_PhotoName, G_ViewHosoku, G_PreviewTitle) =
        saved;
}

MenuScreenTable Zel_MenuScreens()
{
    // A player tile opens its photo alone; the player holds its own clock meanwhile.
    Form_Player::SetSingleViewOpener(Zel_OpenModal<Form_SingleView>);
    // The faces screen shows a face's photo alone, and the だれ register opens the faces screen.
    Form_FaceNames::SetPhotoOpener(Zel_OpenPhotoAlone);
    Form_PeopleRegister::SetFacesOpener(Zel_OpenModal<Form_FaceNames>);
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
    // Indices 4, 11, 14 and 15 stay empty, so the table opens nothing for them.
    screens[kButtonFaces] = Zel_OpenModal<Form_FaceNames>;
    screens[kButtonOptions] = Zel_OpenModal<Form_Options>;
    screens[kButtonVersion] = Zel_OpenModal<Form_Version>;
    return screens;
}
