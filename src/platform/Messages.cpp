/*
 * Routes every message box through Zel_ShowMessage. When a responder set by
 * Zel_SetMessageResponder is present, it answers the request; otherwise a modal QMessageBox runs.
 * The three helpers fill in the title, icon and buttons.
 */
#include "Messages.h"

#include "BusyPointer.h"

#include <QMessageBox>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
MsgResponder g_responder;

QMessageBox::Icon toQt(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

MsgAnswer Zel_ShowMessage(const MsgRequest& request)
{
    const Zel_ReadyPointer ready;
    // With a responder set, no box is shown and its answer is returned as it is, even one the
    // buttons could not give.
    if (g_responder) {
        return g_responder(request);
    }
    const bool yesNo = request.buttons == MsgButtons::YesNo;
    QMessageBox box(toQt(request.icon), request.title, request.text,
                    yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, request.parent);
    box.setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    const int answer = box.exec();
    // An Ok box answers Ok however it was closed.
    if (!yesNo) {
        return MsgAnswer::Ok;
    }
    return answer == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
}

MsgResponder Zel_SetMessageResponder(MsgResponder responder)
{
    // The previous responder comes back so a test can put it back afterwards.
    return std::exchange(g_responder, std::move(responder));
}

void Zel_MsgError(QWidget* parent, const QString& text)
{
    Zel_ShowMessage({parent, u"トモリエ"_s, text, MsgIcon::Critical, MsgButtons::Ok});
}

void Zel_MsgInfo(QWidget* parent, const QString& text)
{
    Zel_ShowMessage({parent, u"トモリエ"_s, text, MsgIcon::Information, MsgButtons::Ok});
}

bool Zel_MsgAsk(QWidget* parent, const QString& text)
{
    return Zel_ShowMessage({parent, u"トモリエ"_s, text, MsgIcon::Question, MsgButtons::YesNo}) ==
           MsgAnswer::Yes;
}
