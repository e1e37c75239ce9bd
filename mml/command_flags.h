#pragma once

// Bits of a channel's command-state word: set afresh for each command by the
// send path and changed by line assembly, prompt completion and transmissions.

#include <cstdint>

namespace mirabo::mml {

enum CommandFlag : uint32_t {
    kCmdTransmission = 0x1,
    kCmdContinueAtPrompt = 0x2,
    kCmdPaused = 0x4,
    kCmdStepRunning = 0x8,
    kCmdEchoArmed = 0x10,
    kCmdEchoSeen = 0x20,
    kCmdResend = 0x40,
    kCmdReleaseArmed = 0x100,
    kCmdReleaseRequested = 0x200,
    kCmdReleaseAtPrompt = 0x400,
    kCmdWatchConnectionEnd = 0x800,
    kCmdHoldUntilConnect = 0x1000,
    kCmdContinuation = 0x2000,
    kCmdBusyWait = 0x4000,
    kCmdEndBeforeRelease = 0x8000,
    kCmdConnectForQueued = 0x10000,
    kCmdConnectPending = 0x20000,
    kCmdHeldBack = 0x800000,
};

// Words of a traffic settings block.
enum Setting : int {
    kSetAutoConnect = 0,
    kSetPauseOnError = 1,
    kSetSemicolonCheck = 3,
    kSetSingleStep = 4,
    kSetEcho = 5,
    kSetBusy = 6,
    kSetSendComments = 7,
    kSetAutoRelease = 8,
    kSetWatchConnectionEnd = 9,
    kSetHoldAfterRelease = 10,
};

constexpr int kSettingCount = 17;

}  // namespace mirabo::mml
