#pragma once

#include "master/Zel_Screen.h"

// The program's name, version and a line about what it is for.
class Form_Version : public Zel_Screen {
    Q_OBJECT
public:
    explicit Form_Version(QWidget* parent = nullptr);

public Q_SLOTS:
    void cmdOK_Click();
};

using Form_トモリエバージョン = Form_Version;
