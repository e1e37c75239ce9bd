// sendsms against a local HTTP server standing in for the SMS gateway: the
// server answers with the exact request path it received, so the test sees
// what went over the wire.
#include <gtest/gtest.h>

#include <QProcess>

#include "tests/studio/scriptio_ftp_server.h"
#include "tests/studio/scriptio_script.h"
#include "tests/support/loopback.h"
#include "tests/support/qt_printers.h"

using namespace mirabo::studio::test;
using mirabo::test::TempDir;
using mirabo::test::writeFile;

namespace {

// Paths starting with /missing get a 404; every other GET is answered 200 with GOT and the path,
// request logging is silenced and the port comes from the first argument.
const char* const gatewayScript = R"(import http.server, sys
class Gateway(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith('/missing'):
            self.send_error(404)
            return
        body = ('GOT ' + self.path).encode('latin-1')
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), Gateway).serve_forever()
)";

class Sms : public ::testing::Test {
protected:
    // The script is written to the temporary directory and started on free ports until one
    // answers; port stays 0 if none did.
    void SetUp() override
    {
        ASSERT_TRUE(writeFile(dir.file("gateway.py"), gatewayScript));
        gateway.setStandardOutputFile(QProcess::nullDevice());
        gateway.setStandardErrorFile(QProcess::nullDevice());
        port = mirabo::test::startOnFreePort([this](uint16_t candidate) {
            gateway.start("/usr/bin/python3",
                {QString::fromStdString(dir.file("gateway.py")), QString::number(candidate)});
            return waitUntilListening(gateway, candidate);
        });
        ASSERT_NE(port, 0) << "the gateway did not start";
    }
    void TearDown() override
    {
        gateway.kill();
        gateway.waitForFinished(5000);
    }
    // The gateway's address without any path.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    TempDir dir;
    QProcess gateway;
    int port = 0;
    Studio studio;
};

// answer is exactly what sendsms returns, which for a sent message is the gateway's reply body.
struct SmsCase {
    const char* name;
    const char* message;
    const char* number;
    const char* answer;
};

// Both parameterised fixtures share the Sms setup, so each case gets its own gateway process.
class SmsRequest : public Sms, public ::testing::WithParamInterface<SmsCase> { };

TEST_P(SmsRequest, SendsTheConvertedMessage)
{
    const SmsCase& c = GetParam();
    // The gateway text ends in to=, and sendsms appends the number, &text= and the message.
    const QString out = runScript(studio,
        QStringLiteral("begin write(sendsms('%1', '%2', '%3/send?to=')); end.")
            .arg(QString::fromUtf8(c.message), c.number, base()));
    EXPECT_EQ(out, QString::fromUtf8(c.answer));
}

// Blanks become %20 and letters with marks come out as their plain letters; a number with a blank
// or a letter makes sendsms return Err instead of the gateway's answer, without ending the script.
INSTANTIATE_TEST_SUITE_P(Cases, SmsRequest,
    ::testing::Values(SmsCase{"plain", "hello world", "+123456", "GOT /send?to=+123456&text=hello%20world"},
        SmsCase{"nordic_letters", "Hälsä Åke öÖÄå", "0401", "GOT /send?to=0401&text=Halsa%20Ake%20oOAa"},
        SmsCase{"number_with_blank", "hello", "+123 456", "Err"},
        SmsCase{"number_with_letter", "hello", "12a", "Err"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailCase {
    const char* name;
    const char* gateway;  // after http://127.0.0.1:port, or a whole address when it starts with "!"
};

class SmsFailure : public Sms, public ::testing::WithParamInterface<FailCase> { };

TEST_P(SmsFailure, AFailedRequestEndsTheScript)
{
    const QString gatewayText = GetParam().gateway[0] == '!' ? QString::fromUtf8(GetParam().gateway + 1)
                                                             : base() + GetParam().gateway;
    try {
        runScript(studio, QStringLiteral("begin\n  sendsms('hi', '1', '%1');\nend.").arg(gatewayText));
        ADD_FAILURE() << "no error";
    } catch (const mirabo::script::Error& e) {
        EXPECT_EQ(e.kind, mirabo::script::Error::Kind::Runtime);
        EXPECT_EQ(e.line, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SmsFailure,
    ::testing::Values(
        FailCase{"not_found", "/missing?to="}, FailCase{"no_server", "!http://127.0.0.1:1/?to="}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
