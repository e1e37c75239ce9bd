#pragma once

// Sending a text message through an SMS gateway reached by an HTTP GET.

#include <QString>

namespace mirabo::studio::scriptsms {

// The message as the gateway takes it: the Nordic letters ä ö å and their
// capitals as plain a, o, a, then every byte of the display set but letters,
// digits and "-._~" percent-encoded (a blank as "%20"). Throws ScriptError
// when the encoding fails.
QString gatewayText(const QString& message);
// "Err" when the number holds anything but "+" and digits; otherwise the
// body of the gateway's answer to GET gateway + number + "&text=" + message.
// Throws ScriptError when the request fails.
QString sendsms(const QString& message, const QString& number, const QString& gateway);

}  // namespace mirabo::studio::scriptsms
