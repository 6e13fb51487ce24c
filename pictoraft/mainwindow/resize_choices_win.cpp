// The choices the resize workers read: size, free size, filter, sharpening, worker limit.
#include "pictoraft/common/control_ids.h"
#include "pictoraft/mainwindow/main_window_win.h"

#include <algorithm>
#include <cwchar>

namespace pictoraft {

namespace id = control_ids;

namespace {

constexpr int kSizeItems = 7;
constexpr int kTargetSizes[] = {320, 400, 640, 800, 1024, 0};

// The number a box shows, brought into its range (its minimum when it shows none).
int NumberIn(const std::wstring& text, int minimum, int maximum) {
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    if (end == text.c_str()) return minimum;
    return static_cast<int>(std::clamp<long>(value, minimum, maximum));
}

} // namespace

int TForm1::SelectedSizeItem() const {
    for (int item = 0; item < kSizeItems; ++item)
        if (win32::CheckBoxControl(handle(), id::sizesItem0 + item).Checked()) return item;
    return -1;
}

void TForm1::SetSelectedSizeItem(int item) {
    const int before = SelectedSizeItem();
    for (int i = 0; i < kSizeItems; ++i)
        win32::CheckBoxControl(handle(), id::sizesItem0 + i).SetChecked(i == item);
    if (item != before) sizesClick();
}

int TForm1::FreeSize() const {
    return NumberIn(Item(id::SpinEdit1).Text(), 35, 5000);
}

void TForm1::SetFreeSize(int value) {
    win32::UpDownControl(handle(), id::SpinEdit1Arrows).SetPosition(std::clamp(value, 35, 5000));
    Item(id::SpinEdit1).SetText(std::to_wstring(std::clamp(value, 35, 5000)));
}

int TForm1::MaxThreads() const {
    return NumberIn(Item(id::thrdmax).Text(), 2, 25);
}

void TForm1::SetMaxThreads(int value) {
    Item(id::thrdmax).SetText(std::to_wstring(std::clamp(value, 2, 25)));
}

void TForm1::sizesClick() {
    const int item = SelectedSizeItem();
    if (item >= 0 && item < 6) targetSize_ = kTargetSizes[item];
    if (item == 6) targetSize_ = FreeSize();
    Item(id::SpinEdit1).Enable(item == 6);
    Item(id::SpinEdit1Arrows).Enable(item == 6);
}

void TForm1::SpinEdit1Change() {
    // Typing and the arrows both change the free size; only the free item uses it.
    if (SelectedSizeItem() == 6) targetSize_ = FreeSize();
}

void TForm1::FiltersChange() {
    choices_->filterIndex = win32::ComboBoxControl(handle(), id::Filters).Selection();
}

void TForm1::MetadataChange() {
    const int selection = win32::ComboBoxControl(handle(), id::Metadata).Selection();
    choices_->metadata = selection < 0 ? 0 : selection;
}

void TForm1::SetMetadataChoice(int number) {
    win32::ComboBoxControl(handle(), id::Metadata).Select(number);
    choices_->metadata = number;
}

MetadataMode TForm1::Metadata() const {
    return MetadataModeFromNumber(choices_->metadata);
}

void TForm1::SharpBoxClick() {
    choices_->sharpen = win32::CheckBoxControl(handle(), id::SharpBox).Checked();
}

} // namespace pictoraft
