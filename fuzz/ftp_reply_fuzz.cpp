// The FTP client over a hostile server: the input is everything the server says on
// the control connection (and, after a NUL, what its data connections carry), handed
// over in pieces; one bit of the first byte picks active or passive data connections. Every reply,
// listing, size and preview parser runs; only FtpError may come out. The limits are small, so that
// inputs reach them: a command stopped by one must leave the connection dropped, and nothing past a
// limit may come back.
#include "fuzz/fuzz_support.h"
#include "pictoraft/sharing/ftp_client.h"
#include "pictoraft/sharing/ftp_error.h"
#include "pictoraft/sharing/preview_download.h"
#include "pictoraft/sharing/server_names.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

using namespace pictoraft::ftp;

class ScriptStream : public Stream {
public:
    ScriptStream(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
    void Send(std::string_view sent) override { sentBytes_ += sent.size(); }
    std::string Receive(std::size_t limit) override {
        const std::size_t count = std::min({limit, piece_, bytes_.size()});
        std::string out(bytes_.substr(0, count));
        bytes_.remove_prefix(count);
        return out;
    }

private:
    std::string_view bytes_;
    std::size_t piece_;
    std::size_t sentBytes_ = 0;
};

class ScriptNetwork : public Network {
public:
    ScriptNetwork(std::string_view control, std::string_view data, std::size_t piece)
        : control_(control), data_(data), piece_(piece) {}

    // The first connection is the control connection; later ones are passive data
    // connections, which carry what the data side of the input says.
    std::unique_ptr<Stream> Connect(const std::string&, int, bool) override {
        if (connections_++ == 0) return std::make_unique<ScriptStream>(control_, piece_);
        return std::make_unique<ScriptStream>(data_, piece_);
    }
    std::string PeerAddress(Stream&) override { return "127.0.0.1"; }
    std::unique_ptr<DataListener> Listen(Stream&) override {
        struct Listener : DataListener {
            std::string_view data;
            std::size_t piece;
            Endpoint endpoint() const override { return Endpoint{{127, 0, 0, 1}, 4242}; }
            std::unique_ptr<Stream> Accept() override {
                return std::make_unique<ScriptStream>(data, piece);
            }
        };
        auto listener = std::make_unique<Listener>();
        listener->data = data_;
        listener->piece = piece_;
        return listener;
    }

private:
    std::string_view control_;
    std::string_view data_;
    std::size_t piece_;
    int connections_ = 0;
};

constexpr FtpLimits kLimits{200, 300, 8};
constexpr PreviewLimits kPreviewLimits{400, 1000};

template <typename Step> void Try(FtpClient& client, Step step) {
    try {
        step();
    } catch (const FtpLimitError&) {
        if (client.Connected()) __builtin_trap();
    } catch (const FtpError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = data[0] % 16 + 1;
    ConnectionOptions options;
    options.activeMode = (data[0] & 0x10) != 0;
    const std::string input = fuzz::AsText(data + 1, size - 1);
    const std::size_t split = input.find('\0');
    const std::string_view control = std::string_view(input).substr(0, split);
    const std::string_view transfer =
        split == std::string::npos ? std::string_view() : std::string_view(input).substr(split + 1);

    ScriptNetwork network(control, transfer, piece);
    FtpClient client(network, kLimits);
    Try(client, [&] { client.Connect("host", 21, "user", "password", options); });
    Try(client, [&] { client.ChangeDir("/pics"); });
    Try(client, [&] {
        const std::vector<std::string> names = client.NameList();
        if (names.size() > kLimits.listingNames) __builtin_trap();
        for (const std::string& name : JpgNames(names))
            (void)IsPlainFileName(name);
    });
    Try(client, [&] { (void)client.Size("a.jpg"); });
    Try(client, [&] {
        if (DownloadPreview(client, "a.jpg", kPreviewLimits).size() > kPreviewLimits.bytes)
            __builtin_trap();
    });
    Try(client, [&] { (void)client.Retrieve("a.jpg"); });
    Try(client, [&] { client.Store("b.jpg", "bytes"); });
    Try(client, [&] { client.Delete("b.jpg"); });
    client.Quit();

    try {
        for (const std::string& name : SplitNameListing(transfer, kLimits.listingNames))
            (void)IsPlainFileName(name);
    } catch (const FtpLimitError&) {
    }
    std::uint32_t width = 0, height = 0;
    (void)ClaimedJpegSize(transfer, width, height);
    (void)ParseSizeReply(control);
    return 0;
}
