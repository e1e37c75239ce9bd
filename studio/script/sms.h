#pragma once

// Sending a text message through an SMS gateway reached by an HTTP GET.

#include <QString>

namespace mirabo::studio::scriptsms {

// The message as the gateway takes it: blanks as "%20", the Nordic letters
// ä Ö å and their capitals as plain a, o, a.
QString gatewayText(const QString& message);
// "Err" when the number holds anything but "+" and digits; otherwise the
// body of the gateway's answer to GET gateway + number + "&text=" + message.
// Throws ScriptError when the request fails.
QString sendsms(const QString& message, const QString& number, const QString& gateway);

}  // namespace mirabo::studio::scriptsms
