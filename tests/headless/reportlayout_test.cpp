// The report viewer's layout with a font of fixed metrics: every character
// 6 pixels wide in the normal and italic fonts, 7 in the bold ones, and 10
// pixels high, so each position can be worked out by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "app/reportlayout.h"

namespace {

class FixedMeasure : public ReportMeasure
{
public:
    void SelectFont(int font) override { m_font = font; }
    wxSize Extent(const wxString& text) override
    {
        return wxSize(int(text.length()) * (m_font & ReportFontBold ? 7 : 6), 10);
    }

private:
    int m_font = ReportFontNormal;
};

void ReadReport(const char* text, TextChunkArray& chunks)
{
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    ReadReportChunks(f, true, chunks);
    std::fclose(f);
}

}  // namespace

// Line height round(1.25 * 10) = 13 (half away from zero), margin 3.
TEST(ReportLayout, LinesSpacingAndTableColumns)
{
    TextChunkArray chunks;
    ReadReport("&A2BL<Initial approximation>\n"
               "&S3<k1 = 0.8>\n"
               "\n"
               "&T<00.000e+00|  00.000e+00|>\n"
               "@&HS2L<t\tCalc.>\n"
               "@&R<    1.000\t 2.500e-01>\n"
               "&S2<SSD: 1.0000e-02> (&L<weight:> 4.0000e+00)\n",
               chunks);
    FixedMeasure measure;
    ReportLayout layout;
    layout.Lay(chunks, measure);
    EXPECT_EQ(layout.lineHeight, 13);
    EXPECT_EQ(layout.margin, 3);

    struct Expected
    {
        const char* text;
        int x, y;
    };
    const Expected expected[] = {
        {"Initial approximation", -1, 3},  // centred at paint time
        {"k1 = 0.8", 3, 21},               // 13 down, then 3/8 line = 5
        {"", 3, 34},                       // a blank line
        {"00.000e+00|  00.000e+00|", 3, 34},  // the template takes no room
        {"t", 27, 50},                     // centred: 60 - (60 + 6) / 2; 2/8 line = 3
        {"Calc.", 87, 50},                 // 132 - (60 + 30) / 2
        {"    1.000", -18, 63},            // its point at 12: 12 - width("    1")
        {" 2.500e-01", 72, 63},            // point at 84 - width(" 2")
        {"SSD: 1.0000e-02", 3, 79},
        {" (", 93, 79},
        {"weight:", 105, 79},
        {" 4.0000e+00)", 147, 79},
    };
    ASSERT_EQ(chunks.GetCount(), std::size(expected));
    for (size_t i = 0; i < chunks.GetCount(); ++i) {
        EXPECT_EQ(chunks[i].text, wxString(expected[i].text)) << i;
        EXPECT_EQ(chunks[i].x, expected[i].x) << i;
        EXPECT_EQ(chunks[i].y, expected[i].y) << i;
    }

    ASSERT_EQ(layout.columnCount, 2);
    EXPECT_EQ(layout.columns[0].right, 60);
    EXPECT_EQ(layout.columns[0].decimal, 12);
    EXPECT_EQ(layout.columns[0].width, 60);
    EXPECT_EQ(layout.columns[1].right, 132);
    EXPECT_EQ(layout.columns[1].decimal, 84);
    EXPECT_EQ(layout.columns[1].width, 60);

    // The widest line (the weighted SSD, up to 219) and the margin; the
    // centred heading does not count.
    EXPECT_EQ(layout.width, 222);
    EXPECT_EQ(layout.AlignedX(chunks[0].style, 21 * 7), (222 - 147) / 2);
    EXPECT_EQ(layout.VirtualSize(chunks), wxSize(222, 79 + 13 + 13));
}

TEST(ReportLayout, AlignedRunsStayRightOfTheMargin)
{
    ReportLayout layout;
    layout.width = 100;
    layout.margin = 4;
    struct Case
    {
        int style, textWidth, x;
    };
    const Case cases[] = {
        {0x80, 40, 30},   // centred: (100 - 40) / 2
        {0x80, 41, 29},   // halved towards zero
        {0x40, 40, 56},   // right: 100 - 4 - 40
        {0xC0, 40, 56},   // decimal alignment outside a table is right
        {0x80, 150, 4},   // wider than the layout: at the margin
        {0x40, 97, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout.AlignedX(c.style, c.textWidth), c.x) << c.style << " " << c.textWidth;
}

TEST(ReportLayout, CellPlacementByAlignment)
{
    FixedMeasure measure;
    ReportLayout layout;
    // Columns of 36 pixels each: right edges 36 and 72.
    layout.ParseTabTemplate(wxT("  0.00|000000|tail"), measure);
    ASSERT_EQ(layout.columnCount, 2);
    EXPECT_EQ(layout.columns[0].decimal, 18);   // 36 - width(".00")
    EXPECT_EQ(layout.columns[0].width, 24);     // leading blanks not counted
    EXPECT_EQ(layout.columns[1].decimal, -1);   // no point in the sample
    struct Case
    {
        int style;
        const char* text;
        int x;
    };
    const Case cases[] = {
        {0x800, "ab", 12},           // left: 36 - 24
        {0x840, "ab", 24},           // right: 36 - 12
        {0x880, "ab", 18},           // centred: 36 - (24 + 12) / 2
        {0x8C0, "12.5", 6},          // point at 18: 18 - width("12")
        {0x8C0, "1.2.5", 0},         // the last point counts: 18 - width("1.2")
        {0x8C0, "125", 18},          // no point: right
        {0x8C0, ".5", 24},           // a point only in front: right
        {0x9C0, "1.5", 54},          // column 1 has no point position: right
        {0x980, "abcd", 42},         // 72 - (36 + 24) / 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout.CellX(c.style, c.text, measure), c.x) << c.style << " " << c.text;

    // More than eight samples: the first eight make columns.
    layout.ParseTabTemplate(wxT("0|0|0|0|0|0|0|0|0|0|"), measure);
    EXPECT_EQ(layout.columnCount, 8);
    EXPECT_EQ(layout.columns[7].right, 48);
}

TEST(ReportLayout, EmptyReportIsOneLineHigh)
{
    TextChunkArray chunks;
    FixedMeasure measure;
    ReportLayout layout;
    layout.Lay(chunks, measure);
    EXPECT_EQ(layout.width, 6);  // the margin on either side
    EXPECT_EQ(layout.VirtualSize(chunks), wxSize(6, 13));
}

// A detail-free reading keeps the headings and SSD lines and drops the
// tables; the lines below move up.
TEST(ReportLayout, DetailsOffDropsTheTables)
{
    const char* report = "&S3L<Curve> A\n"
                         "@&HS2L<t\tExperim.>\n"
                         "@&R<1.0\t2.0>\n"
                         "&S2<SSD: 1e-3>\n";
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs(report, f);
    TextChunkArray with, without;
    ReadReportChunks(f, true, with);
    ReadReportChunks(f, false, without);
    std::fclose(f);
    FixedMeasure measure;
    ReportLayout layout;
    layout.Lay(with, measure);
    ASSERT_EQ(with.GetCount(), 7u);
    EXPECT_EQ(with.Last().y, 3 + 5 + 13 + 3 + 13 + 13 + 3);
    layout.Lay(without, measure);
    ASSERT_EQ(without.GetCount(), 3u);
    EXPECT_EQ(without[0].text, wxT("Curve"));
    EXPECT_EQ(without[1].text, wxT(" A"));
    EXPECT_EQ(without[1].x, 3 + 30);
    EXPECT_EQ(without.Last().y, 3 + 5 + 13 + 3);
}
