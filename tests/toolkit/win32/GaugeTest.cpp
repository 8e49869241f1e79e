#include "Win32GuiTest.h"

#include "Exception.h"
#include "FormDescription.h"
#include "FormScaling.h"
#include "TForm.h"
#include "TGauge.h"
#include "Win32ControlState.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 83;
constexpr int kHeight = 25;
// Inside the border and above the text: only the bar or the background is drawn here.
constexpr int kBarRow = 2;

constexpr FormDescription kHolder{"TVbGaugeHolder", "GaugeHolder", "", {120, 40}, "Tahoma", 8, {}};

// A form to hold the gauge, which gives it the form's font.
class Holder : public TForm
{
public:
    Holder() : TForm(kHolder)
    {
        gauge =
            std::make_unique<TGauge>(ControlCreateArgs{.parent = Handle(), .bounds = {0, 0, kWidth, kHeight}, .id = 1});
        AddControl(*gauge, -1);
    }
    std::unique_ptr<TGauge> gauge;
};

// The gauge as it draws itself, one colour per pixel, row by row.
class Picture
{
public:
    explicit Picture(const TGauge &gauge)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        const WindowDC screen(nullptr);
        void *bits = nullptr;
        const UniqueGdiObject<HBITMAP> bitmap(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        const MemoryDC dc(screen.get());
        {
            const Selection selected(dc.get(), bitmap.get());
            // Red where the gauge would leave anything undrawn.
            const UniqueGdiObject<HBRUSH> red(CreateSolidBrush(RGB(255, 0, 0)));
            RECT all{0, 0, kWidth, kHeight};
            FillRect(dc.get(), &all, red.get());
            gauge.Draw(dc.get());
            GdiFlush();
        }
        const auto *pixels = static_cast<const std::uint32_t *>(bits);
        pixels_.assign(pixels, pixels + kWidth * kHeight);
    }
    // The grey level of a pixel, 0 to 255.
    int grey(int x, int y) const
    {
        const std::uint32_t pixel = pixels_[static_cast<std::size_t>(y * kWidth + x)];
        return static_cast<int>(((pixel >> 16) & 0xFF) * 11 + ((pixel >> 8) & 0xFF) * 16 + (pixel & 0xFF) * 5) / 32;
    }
    bool black(int x, int y) const { return grey(x, y) < 64; }
    bool white(int x, int y) const { return grey(x, y) > 192; }

private:
    std::vector<std::uint32_t> pixels_;
};

} // namespace

class GaugeTest : public testing::Test
{
protected:
    Holder holder;
    TGauge &gauge = *holder.gauge;
};

TEST_F(GaugeTest, RepaintsOnlyWhenThePercentageChanges)
{
    gauge.SetMaxValue(1000);
    EXPECT_EQ(gauge.repaints(), 1);
    gauge.SetProgress(0);
    EXPECT_EQ(gauge.repaints(), 1);

    for (int i = 0; i < 1000; ++i)
        gauge.SetProgress(gauge.Progress() + 1);
    EXPECT_EQ(gauge.PercentDone(), 100);
    EXPECT_EQ(gauge.repaints(), 101);

    gauge.SetProgress(5000);
    gauge.SetMaxValue(1000);
    EXPECT_EQ(gauge.Progress(), 1000);
    EXPECT_EQ(gauge.repaints(), 101);

    // A lower maximum pulls the position down with it.
    gauge.SetMaxValue(500);
    EXPECT_EQ(gauge.Progress(), 500);
    EXPECT_EQ(gauge.repaints(), 102);
}

TEST_F(GaugeTest, RefusesAMaximumBelowTheMinimum)
{
    gauge.SetProgress(30);
    EXPECT_THROW(gauge.SetMaxValue(-1), Exception);
    EXPECT_EQ(gauge.MaxValue(), 100);
    EXPECT_EQ(gauge.Progress(), 30);
}

TEST_F(GaugeTest, BarGrowsFromTheLeftInsideTheBorderWithTheTextInverted)
{
    // The inside is 81 pixels wide; the bar takes the whole-number share of it.
    const struct
    {
        int progress;
        int barWidth;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {50, 40}, {99, 80}, {100, 81}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.progress);
        gauge.SetProgress(c.progress);
        const Picture picture(gauge);

        for (int x = 0; x < kWidth; ++x) {
            EXPECT_TRUE(picture.black(x, 0)) << "border at x=" << x;
            EXPECT_TRUE(picture.black(x, kHeight - 1)) << "border at x=" << x;
        }
        for (int y = 0; y < kHeight; ++y) {
            EXPECT_TRUE(picture.black(0, y)) << "border at y=" << y;
            EXPECT_TRUE(picture.black(kWidth - 1, y)) << "border at y=" << y;
        }
        for (int x = 1; x < kWidth - 1; ++x) {
            if (x <= c.barWidth)
                EXPECT_TRUE(picture.black(x, kBarRow)) << "bar at x=" << x;
            else
                EXPECT_TRUE(picture.white(x, kBarRow)) << "background at x=" << x;
        }

        // The text reads white on the bar and black beside it.
        int whiteOnBar = 0;
        int blackBesideBar = 0;
        for (int y = kBarRow + 1; y < kHeight - 1; ++y) {
            for (int x = 1; x <= c.barWidth; ++x)
                whiteOnBar += picture.white(x, y);
            for (int x = c.barWidth + 1; x < kWidth - 1; ++x)
                blackBesideBar += picture.black(x, y);
        }
        // Only a bar under the text's middle has text on it; 1% and 2% bars stay left of it.
        if (c.barWidth > kWidth / 2) {
            EXPECT_GT(whiteOnBar, 0);
        }
        if (c.barWidth < kWidth / 2) {
            EXPECT_GT(blackBesideBar, 0);
        }
        if (c.barWidth == kWidth - 2) {
            EXPECT_EQ(blackBesideBar, 0);
        }
        if (c.barWidth == 0) {
            EXPECT_EQ(whiteOnBar, 0);
        }
    }
}

TEST_F(GaugeTest, DrawsInTheFormsFont)
{
    const LOGFONTW font = FontOf(gauge.Handle());
    EXPECT_STREQ(font.lfFaceName, L"Tahoma");
    const HDC screen = GetDC(nullptr);
    const int dotsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(font.lfHeight, -FormScaling::FontPixelSize(kHolder.fontPointSize, dotsPerInch));
}

namespace {

// The gauge's accessible object as a screen reader asks for it, through WM_GETOBJECT.
UniqueCom<IAccessible> AccessibleOf(HWND window)
{
    IAccessible *object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void **>(&object))))
        return nullptr;
    return UniqueCom<IAccessible>(object);
}

VARIANT Self()
{
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// A BSTR property as UTF-8, or "<failed>".
template <class Getter>
std::string TextProperty(Getter getter)
{
    BSTR text = nullptr;
    if (getter(&text) != S_OK || !text)
        return "<failed>";
    const std::wstring wide(text, SysStringLen(text));
    SysFreeString(text);
    return std::string(wide.begin(), wide.end());
}

// The value changes announced for one window, from a hook of this process.
std::vector<HWND> valueChanges;

void CALLBACK NoteValueChange(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    if (event == EVENT_OBJECT_VALUECHANGE && object == OBJID_CLIENT && child == CHILDID_SELF)
        valueChanges.push_back(window);
}

} // namespace

TEST_F(GaugeTest, ScreenReadersFindAProgressBarShowingThePercentage)
{
    const UniqueCom<IAccessible> accessible = AccessibleOf(gauge.Handle());
    ASSERT_TRUE(accessible);
    VARIANT role;
    VariantInit(&role);
    ASSERT_EQ(accessible->get_accRole(Self(), &role), S_OK);
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_PROGRESSBAR);
    EXPECT_EQ(TextProperty([&](BSTR *out) { return accessible->get_accName(Self(), out); }), "Progress");
    long count = -1;
    EXPECT_EQ(accessible->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    HWND window = nullptr;
    EXPECT_EQ(WindowFromAccessibleObject(accessible.get(), &window), S_OK);
    EXPECT_EQ(window, gauge.Handle());

    const struct
    {
        int max;
        int progress;
        const char *value;
    } cases[] = {{100, 0, "0%"}, {1000, 425, "42%"}, {1000, 999, "99%"}, {7, 7, "100%"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        gauge.SetMaxValue(c.max);
        gauge.SetProgress(c.progress);
        // The same object follows the gauge.
        EXPECT_EQ(TextProperty([&](BSTR *out) { return accessible->get_accValue(Self(), out); }), c.value);
    }
    // Read only: nothing but a run moves the gauge.
    BSTR typed = SysAllocString(L"5%");
    EXPECT_NE(accessible->put_accValue(Self(), typed), S_OK);
    SysFreeString(typed);
    EXPECT_EQ(gauge.Progress(), 7);
}

// Like the repaints: once per new percentage, so a run of any length is heard at most 101
// times, and never for a new maximum that leaves the percentage as it was.
TEST_F(GaugeTest, AnnouncesOnlyANewPercentage)
{
    valueChanges.clear();
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                                               &NoteValueChange, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(hook);
    gauge.SetMaxValue(100000);
    for (int i = 0; i < 100000; ++i)
        gauge.SetProgress(gauge.Progress() + 1);
    gauge.SetMaxValue(199999);
    gauge.SetMaxValue(199998);
    WaitFor([] { return valueChanges.size() >= 101; }, 2000);
    // Any further event is queued by now.
    WaitFor([] { return false; }, 100);
    UnhookWinEvent(hook);
    EXPECT_EQ(valueChanges.size(), 101u);
    EXPECT_EQ(std::count(valueChanges.begin(), valueChanges.end(), gauge.Handle()), 101);
}
