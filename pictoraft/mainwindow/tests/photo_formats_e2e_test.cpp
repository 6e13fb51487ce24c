// A folder as phones and browsers leave it: HEIC, PNG and WebP beside JPEGs named
// ".jpeg" and ".jpg", and files that are no photos. Every photo is listed, previewed
// and copied onto the work list as a JPEG named ".jpg".
#include "pictoraft/mainwindow/tests/pictoraft_session.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using namespace testing_ui;
using namespace pictoraft_e2e;

struct Sample {
    const wchar_t* source;
    const wchar_t* copy;
    int width;
    int height;
};

// Made by make_format_samples.sh before the test.
constexpr Sample kSamples[] = {
    {L"IMG_0001.HEIC", L"IMG_0001.jpg", 640, 480},
    {L"screen shot.png", L"screen shot.jpg", 300, 200},
    {L"download.webp", L"download.jpg", 400, 300},
    {L"sticker.webp", L"sticker.jpg", 400, 300},
    {L"icon palette.png", L"icon palette.jpg", 360, 270},
    {L"animated.webp", L"animated.jpg", 200, 150},
    {L"camera.jpeg", L"camera.jpg", 500, 375},
    {L"plain.jpg", L"plain.jpg", 320, 240},
};

std::wstring SizeCaption(int width, int height) {
    return L"Image size: " + std::to_wstring(width) + L" x " + std::to_wstring(height) + L" pixels";
}

TEST(PhotoFormats, EveryPhotoOfAPhoneFolderIsListedPreviewedAndCopiedAsJpeg) {
    PictoraftSession session;
    for (const auto& entry : fs::directory_iterator(fs::path(FORMAT_SAMPLES)))
        fs::copy_file(entry.path(), session.sourceFolder() / entry.path().filename());
    HWND window = session.Start();
    ASSERT_TRUE(window);
    Click(session.Control(id::sizesItem5)); // "No resize ": every copy keeps its size
    ASSERT_TRUE(session.ChooseSourceFolder(session.sourceFolder()));
    HWND sources = session.Control(id::clBox1);
    ASSERT_TRUE(WaitFor([&] { return ListEntries(sources).size() == std::size(kSamples); }))
        << ListEntries(sources).size();
    std::set<std::wstring> expected;
    for (const Sample& sample : kSamples)
        expected.insert(sample.source);
    const std::vector<std::wstring> listed = ListEntries(sources);
    EXPECT_EQ(std::set<std::wstring>(listed.begin(), listed.end()), expected);

    // The preview shows each, at its own size.
    for (const Sample& sample : kSamples) {
        SelectEntries(sources, {IndexOf(sources, sample.source)});
        EXPECT_TRUE(WaitFor([&] {
            return ReadText(session.Control(id::GroupBox1)) ==
                   SizeCaption(sample.width, sample.height);
        })) << fs::path(sample.source).string()
            << ": " << fs::path(ReadText(session.Control(id::GroupBox1))).string();
        if (std::wstring(sample.source) == L"download.webp") session.Screenshot("formats-preview");
    }

    std::vector<int> all(std::size(kSamples));
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    SelectEntries(sources, all);
    Click(session.Control(id::Sel1));
    HWND work = session.Control(id::ListBox1);
    ASSERT_TRUE(WaitFor([&] { return ListEntries(work).size() == std::size(kSamples); }));
    ASSERT_TRUE(session.WaitForWorkers());
    const std::vector<std::wstring> copies = ListEntries(work);
    std::set<std::wstring> copyNames(copies.begin(), copies.end());
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(fs::path(sample.source).string());
        EXPECT_EQ(copyNames.count(sample.copy), 1u);
        const pictoraft::Bitmap copy = DecodeFile(session.workFolder() / sample.copy);
        EXPECT_EQ(copy.width(), sample.width);
        EXPECT_EQ(copy.height(), sample.height);
    }
    // Only the copies are in the work folder: nothing under a source's own name.
    std::set<std::wstring> written;
    for (const auto& entry : fs::directory_iterator(session.workFolder()))
        written.insert(entry.path().filename().wstring());
    EXPECT_EQ(written, copyNames);
    EXPECT_FALSE(MessageBoxShown(session.program().id()));
    session.Screenshot("formats-copied");
    EXPECT_EQ(session.Close(), 0);
}

} // namespace
