#pragma once

// The main window's channel menu: choosing "Channeln" closes the channel in
// use, opens number n and, when the exchange is still trying, logs on with
// the log-on lines kept in the settings, each sent only as the answer to its
// question (a last line ending in ":" or "<" naming the user name, login, or
// the password). On the terminal the lines answer the log-on questions it
// shows during the set-up, in place of its log-on dialog.

#include <QString>
#include <array>
#include <chrono>

namespace mirabo::studio {

class ChannelFacade;

struct LogonLines {
    QString user;
    QString password;
};

// The user's log-on lines; absent settings give the long-standing defaults.
// The values are secrets: never log or show them.
LogonLines logonLines();

// settle: how long the thread sleeps after opening, no messages running.
void setUpChannel(
    ChannelFacade& facade, int number, std::chrono::milliseconds settle = std::chrono::milliseconds(2000));

class ChannelMenu {
public:
    static constexpr int itemCount = 9;

    explicit ChannelMenu(ChannelFacade& facade);
    bool isChecked(int number) const { return checked_.at(number - 1); }
    // Errors of the set-up are the facade's and pass through; the item is
    // checked only once the set-up finished.
    void choose(int number, std::chrono::milliseconds settle = std::chrono::milliseconds(2000));

private:
    ChannelFacade& facade_;
    std::array<bool, itemCount> checked_{};
};

}  // namespace mirabo::studio
