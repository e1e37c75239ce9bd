/*
 * Runs the login engine on a channel's open port. startLogon builds the channel's LOGINDATA once
 * and hands it to the engine; feedLogon passes each successful read to the engine while the log-on
 * is active; stopLogon has the engine stop and then frees the record. The channel record's login
 * pointer mirrors state.login: it is set when the record is made and cleared before the record is
 * freed.
 */
#include "trelan/logon.h"

#include "trelan/module_state.h"

namespace mirabo::trelan {

namespace {

bool switchedOn(NCCHANNEL channel)
{
    int32_t value = 0;
    // A switch that cannot be read counts as off, because the value is used only when NCGetProp
    // reports success.
    return NCGetProp(channel, &TRELANPROP_AUTO_LOGIN, 0, &value, sizeof value) != 0 && value != 0;
}

}  // namespace

void startLogon(ChannelState& state)
{
    const LoginEngine& engine = moduleState().login;
    if (!engine.module || !state.functions.write || !state.functions.read
        || !switchedOn(state.record.channel))
        return;
    // The record is built once per channel; a later start reuses it and only sets active again.
    if (!state.login) {
        state.login = std::make_unique<LOGINDATA>();
        LOGINDATA& data = *state.login;
        data.engineModule = engine.module;
        data.setProp = NCSetProp;
        data.getProp = NCGetProp;
        data.write = state.functions.write;
        data.one = 1;
        data.channel = state.record.channel;
        data.record = &state.record;
        state.record.login = state.login.get();
    }
    state.login->active = 1;
    engine.initLogon(state.login.get());
}

void feedLogon(ChannelState& state, const void* bytes, int32_t count)
{
    // A failed read carries a negative count and no bytes.
    if (count <= 0 || !state.login || !state.login->active)
        return;
    // The count is positive by this point, so the unsigned cast cannot wrap.
    moduleState().login.dataAvailable(state.login.get(), bytes, uint32_t(count));
}

void stopLogon(ChannelState& state)
{
    if (!state.login)
        return;
    moduleState().login.stopLogon(state.login.get());
    // The channel record's pointer is cleared before the reset, so nothing reached through the
    // record sees freed memory.
    state.record.login = nullptr;
    state.login.reset();
}

}  // namespace mirabo::trelan
