// The pages without selection logic: welcome, advanced settings, and the yes/no, message and
// prompt pages that every step asks its questions with.
#pragma once

#include <string>

#include "textui/Dialog.h"
#include "textui/TextDialog.h"

class DlgHello : public Dialog {};

class TextDlgHello : public DlgHello, public TextDialog {
public:
    int run() override;
    void show();
};

class DlgAdvSettings : public Dialog {
public:
    DlgAdvSettings(const std::string& source, const std::string& target, const ProxySettings& proxy);

    std::string source;
    std::string target;
    std::string proxyHost;
    int proxyPort = 0;
    std::string proxyUser;
    std::string proxyPassword;
    // Set after a fatal inventory error: the page can only be left by quitting.
    bool noBack = false;
};

class TextDlgAdvSettings : public DlgAdvSettings, public TextDialog {
public:
    using DlgAdvSettings::DlgAdvSettings;
    int run() override;
    void show();
};

class DlgYesNo : public Dialog {
public:
    DlgYesNo(const std::string& question, bool yesDefault) : question(question), yesDefault(yesDefault) {}

    std::string question;
    bool yesDefault;
};

class TextDlgYesNo : public DlgYesNo, public TextDialog {
public:
    using DlgYesNo::DlgYesNo;
    int run() override;
    void show();
};

class DlgMessage : public Dialog {
public:
    explicit DlgMessage(const std::string& text) : text(text) {}

    std::string text;
};

class TextDlgMessage : public DlgMessage, public TextDialog {
public:
    using DlgMessage::DlgMessage;
    int run() override;
};

class DlgPrompt : public Dialog {
public:
    DlgPrompt(const std::string& question, const std::string& defaultAnswer)
        : question(question), defaultAnswer(defaultAnswer) {}

    std::string question;
    std::string defaultAnswer;
    std::string answer;
};

class TextDlgPrompt : public DlgPrompt, public TextDialog {
public:
    using DlgPrompt::DlgPrompt;
    int run() override;
};

// Asks once per server whether error reports may be sent.
void ask_customer_feedback();
