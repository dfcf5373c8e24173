#pragma once

#include <QString>

#include <functional>

class QWidget;

enum class MsgIcon { None, Critical, Question, Information };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

struct MsgRequest {
    QWidget* parent = nullptr;
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

// Every message box of the program goes through here, so tests can answer them.
MsgAnswer Zel_ShowMessage(const MsgRequest& request);

// Tests only: replaces the real boxes (an empty function restores them); returns the one replaced.
using MsgResponder = std::function<MsgAnswer(const MsgRequest&)>;
MsgResponder Zel_SetMessageResponder(MsgResponder responder);

// The program's usual boxes, titled "トモリエ".
void Zel_MsgError(QWidget* parent, const QString& text);
void Zel_MsgInfo(QWidget* parent, const QString& text);
// True on Yes.
bool Zel_MsgAsk(QWidget* parent, const QString& text);
