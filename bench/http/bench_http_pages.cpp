// The remote control under a bounded load on loopback: 16 clients ask for
// the sequence page of a 1,000-sequence directory, and in the same run for a
// static file of the same size served by a plain server of the same
// cpp-httplib build. Prints requests per second and the p50/p99 latency of
// each, so the cost of our handling (the hop to the host's thread and the
// page's building) shows beside the library's own.
//
//   bench_http_pages [requests per client, default 300]

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <httplib.h>
#include <thread>
#include <vector>

#include "studio/http/http_server.h"
#include "studio/http/session_host.h"

namespace {

using namespace mirabo::studio;
using Clock = std::chrono::steady_clock;

constexpr int clients = 16;
constexpr int sequences = 1000;

struct Figures {
    int requests = 0;
    int failures = 0;
    double seconds = 0;
    double p50 = 0;
    double p99 = 0;
    std::size_t bytes = 0;
};

// Every client asks `count` times over one kept-alive connection of its
// own while this thread runs its event loop (the host's thread).
Figures load(uint16_t port, const std::string& path, int count)
{
    std::vector<std::vector<double>> latencies(clients);
    std::atomic<int> failures{0};
    std::atomic<std::size_t> bytes{0};
    std::atomic<int> running{clients};
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_read_timeout(std::chrono::seconds(30));
            for (int i = 0; i < count; ++i) {
                const auto begin = Clock::now();
                const auto result = client.Get(path);
                latencies[c].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
                if (!result || result->status != 200)
                    ++failures;
                else
                    bytes = result->body.size();
            }
            --running;
        });
    }
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (running == 0)
            loop.quit();
    });
    watch.start(5);
    loop.exec();
    for (std::thread& t : threads)
        t.join();
    Figures f;
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    f.requests = static_cast<int>(all.size());
    f.failures = failures;
    f.bytes = bytes;
    f.p50 = all[all.size() / 2];
    f.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    return f;
}

void print(const char* what, const Figures& f)
{
    std::printf("%-40s %6d requests (%d failed), %7.0f req/s, p50 %6.2f ms, p99 %6.2f ms, %zu bytes\n", what,
        f.requests, f.failures, f.requests / f.seconds, f.p50, f.p99, f.bytes);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    QTemporaryDir dir;
    const QString seqs = dir.filePath(QStringLiteral("seqs"));
    QDir().mkpath(seqs);
    // A sequence file needs only its header for the list.
    for (int i = 0; i < sequences; ++i) {
        QFile file(QDir(seqs).filePath(QStringLiteral("S%1.SEQ").arg(i, 4, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("\r\n\r\n\r\n\r\n");
    }

    HeadlessUi ui([](const QString&) {});
    SessionOptions options;
    Session session(options, ui);
    SessionHost host(session, ui, dir.path());
    host.changeDirectory(seqs);
    if (host.sequenceNames().size() != sequences) {
        std::fprintf(stderr, "bench_http_pages: %lld sequences listed\n",
            static_cast<long long>(host.sequenceNames().size()));
        return 1;
    }
    HttpServer server(host);
    HttpSettings settings;
    settings.port = 0;
    settings.log = false;
    if (!server.start(settings))
        return 1;

    // The static twin: the same bytes as the sequence page, from a mount point.
    httplib::Client probe("127.0.0.1", static_cast<uint16_t>(server.port()));
    std::future<httplib::Result> first
        = std::async(std::launch::async, [&] { return probe.Get("/miraboseqpage.html"); });
    while (first.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const httplib::Result page = first.get();
    if (!page)
        return 1;
    const QString www = dir.filePath(QStringLiteral("www"));
    QDir().mkpath(www);
    QFile copy(QDir(www).filePath(QStringLiteral("page.html")));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(page->body.data(), qint64(page->body.size())) < 0)
        return 1;
    copy.close();
    httplib::Server plain;
    plain.set_mount_point("/", www.toStdString());
    const int plainPort = plain.bind_to_any_port("127.0.0.1");
    std::thread plainThread([&] { plain.listen_after_bind(); });
    while (!plain.is_running())
        std::this_thread::yield();

    std::printf(
        "bench_http_pages: %d clients x %d requests, loopback, %d sequences\n", clients, count, sequences);
    const Figures ours = load(static_cast<uint16_t>(server.port()), "/miraboseqpage.html", count);
    const Figures file = load(static_cast<uint16_t>(plainPort), "/page.html", count);
    print("sequence page (remote control)", ours);
    print("static file, same size (plain cpp-httplib)", file);
    plain.stop();
    plainThread.join();
    server.stop();
    return ours.failures + file.failures == 0 ? 0 : 1;
}
