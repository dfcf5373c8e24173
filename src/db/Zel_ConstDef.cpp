#include "Zel_ConstDef.h"

void S_SizePhotoArrays(int n)
{
    G_PhotoPersons = QVector<Int16>((kMaxPersons + 1) * n, 0);
    G_PhotoPersonCount = QVector<Int16>(n, 0);
    G_PhotoWhat = QVector<Int16>(n, 0);
    G_PhotoYY = QStringList(n);
    G_PhotoMM = QStringList(n);
    G_PhotoDD = QStringList(n);
    G_PhotoTitle = QStringList(n);
}

void S_ClearPhotoArrays()
{
    S_SizePhotoArrays(0);
}

void S_ResetSharedState()
{
    for (Int16* v : {&G_EditX,
                     &G_EditY,
                     &G_EditZoom,
                     &G_PlayX,
                     &G_PlayY,
                     &G_PlayZoom,
                     &G_PlaySpeed,
                     &G_PlayRepert,
                     &G_PlayAll,
                     &G_PlayComent,
                     &G_PlayHosoku,
                     &G_Lock,
                     &G_LockNew,
                     &G_FromInput,
                     &G_FromInputGroup,
                     &G_FromInputWhat,
                     &G_CommonPersonCount,
                     &G_CurrentWhat,
                     &G_KeepGroup,
                     &G_KeepSort,
                     &G_PhotoIndex,
                     &G_PhotoCount,
                     &G_ShowTitle,
                     &G_ShowHosoku,
                     &G_ViewIndex}) {
        *v = 0;
    }
    G_CommonPersons = QVector<Int16>(kMaxPersons, 0);
    for (QString* s : {&G_CommonTitle, &G_CommonYY, &G_CommonMM, &G_CommonDD, &G_PhotoFolder, &G_PhotoName,
                       &G_PreviewTitle, &G_ViewHosoku}) {
        s->clear();
    }
    S_ClearPhotoArrays();
    G_PhotoFile.clear();
    G_PlayList.clear();
}
