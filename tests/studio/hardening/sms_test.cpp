// sendsms against a local HTTP server standing in for the gateway, which
// answers with the query it parsed: printout text with "&", "#", "%" or "="
// arrives as the message, whole, and adds no parameter.

#include <gtest/gtest.h>

#include <QString>

#include "studio/script/sms.h"
#include "tests/support/loopback.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace mirabo::studio {
namespace {

const char* const gatewayScript = R"(import http.server, sys, urllib.parse
class Gateway(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query, keep_blank_values=True)
        body = repr(sorted((k, v) for k, v in query.items())).encode('latin-1')
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), Gateway).serve_forever()
)";

TEST(SmsEncoding, EveryMessageCharacterArrivesAsMessageText)
{
    mirabo::test::TempDir dir;
    ASSERT_TRUE(mirabo::test::writeFile(dir.file("gateway.py"), gatewayScript));
    std::unique_ptr<mirabo::test::Process> gateway;
    const uint16_t port = mirabo::test::startOnFreePort([&](uint16_t candidate) {
        gateway = std::make_unique<mirabo::test::Process>(
            std::vector<std::string>{"/usr/bin/python3", dir.file("gateway.py"), std::to_string(candidate)});
        return mirabo::test::waitUntilAnswering(
            candidate, [&](std::chrono::milliseconds ms) { return gateway->wait(ms) != -1; });
    });
    ASSERT_NE(port, 0);
    const QString base = QStringLiteral("http://127.0.0.1:%1/send?to=").arg(port);
    struct Row {
        const char* message;
        const char* parsed;
    };
    const Row rows[] = {
        {"ALARM & to=999", "[('text', ['ALARM & to=999']), ('to', ['1'])]"},
        {"LOAD 95% #3", "[('text', ['LOAD 95% #3']), ('to', ['1'])]"},
        {"a+b=c;d?e/f", "[('text', ['a+b=c;d?e/f']), ('to', ['1'])]"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(scriptsms::sendsms(QString::fromUtf8(row.message), QStringLiteral("1"), base).toStdString(),
            row.parsed)
            << row.message;
    gateway->terminate();
}

}  // namespace
}  // namespace mirabo::studio
