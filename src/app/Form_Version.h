#pragma once

#include <QDialog>

// The program's name, version and a line about what it is for.
class Form_Version : public QDialog {
    Q_OBJECT
public:
    explicit Form_Version(QWidget* parent = nullptr);

public Q_SLOTS:
    void cmdOK_Click();
};

using Form_トモリエバージョン = Form_Version;
