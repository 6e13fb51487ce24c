// The FTP client over a hostile server: the input is everything the server says on
// the control connection (and, after a NUL, what its data connections carry), handed
// over in pieces. Every reply, listing and size parser runs; only FtpError may come out.
#include "fuzz/fuzz_support.h"
#include "pictoraft/ftp/ftp_client.h"
#include "pictoraft/ftp/ftp_error.h"
#include "pictoraft/ftp/server_names.h"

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

    std::unique_ptr<Stream> Connect(const std::string&, int) override {
        return std::make_unique<ScriptStream>(control_, piece_);
    }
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
};

template <typename Step> void Try(Step step) {
    try {
        step();
    } catch (const FtpError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = data[0] % 16 + 1;
    const std::string input = fuzz::AsText(data + 1, size - 1);
    const std::size_t split = input.find('\0');
    const std::string_view control = std::string_view(input).substr(0, split);
    const std::string_view transfer =
        split == std::string::npos ? std::string_view() : std::string_view(input).substr(split + 1);

    ScriptNetwork network(control, transfer, piece);
    FtpClient client(network);
    Try([&] { client.Connect("host", 21, "user", "password"); });
    Try([&] { client.ChangeDir("/pics"); });
    Try([&] {
        for (const std::string& name : JpgNames(client.NameList()))
            (void)IsPlainFileName(name);
    });
    Try([&] { (void)client.Size("a.jpg"); });
    Try([&] { (void)client.Retrieve("a.jpg"); });
    Try([&] { client.Store("b.jpg", "bytes"); });
    Try([&] { client.Delete("b.jpg"); });
    client.Quit();

    for (const std::string& name : SplitNameListing(transfer))
        (void)IsPlainFileName(name);
    (void)ParseSizeReply(control);
    return 0;
}
