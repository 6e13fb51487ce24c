#include "pictoraft/common/photo_names.h"

#include <gtest/gtest.h>

namespace {

using pictoraft::IsPhotoFileName;
using pictoraft::WorkListName;

TEST(PhotoNames, ThePhoneAndCameraExtensionsAreListedInAnyCase) {
    for (const wchar_t* name : {L"a.jpg", L"B.JPEG", L"c.Jpe", L"d.jfif", L"IMG_0001.HEIC",
                                L"e.heif", L"screen shot.png", L"f.WebP", L"x.y.jpg"})
        EXPECT_TRUE(IsPhotoFileName(name)) << name;
    for (const wchar_t* name : {L"a.gif", L"b.bmp", L"c.avif", L"jpg", L"d.jpg.txt", L"e.jpeg2",
                                L"f.", L"", L"IMG_0001.MOV"})
        EXPECT_FALSE(IsPhotoFileName(name)) << name;
}

TEST(PhotoNames, ACopyIsAJpegNamedJpg) {
    const struct {
        const wchar_t* source;
        const wchar_t* result;
    } cases[] = {
        {L"a.jpg", L"a.jpg"},
        {L"B.JPG", L"B.JPG"},
        {L"c.jpeg", L"c.jpg"},
        {L"IMG_0001.HEIC", L"IMG_0001.jpg"},
        {L"shot.2024.png", L"shot.2024.jpg"},
        {L"f.webp", L"f.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkListName(c.source), c.result) << c.source;
}

} // namespace
