/*
 * Checks the expression lexer. A table of texts, each lexed under a flag word, is compared token
 * by token against the expected type, value and text. Further tests cover where a token starts and
 * how many blanks before it are counted, the end token repeating, the caller moving the read
 * position itself, and the character class helpers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/lexer.h"

namespace {

struct Tok
{
    int type;
    int value;
    std::wstring text;
};

std::vector<Tok> Tokens(const wxString& text, uint32_t flags)
{
    Lexer lex(text, flags);
    std::vector<Tok> out;
    // The guard stops after 100 tokens, so a lexer that never returns the end token fails the size
    // check instead of looping forever; the end token itself is kept in the output.
    for (int guard = 0; guard < 100; ++guard) {
        Lexeme l = lex.Next();
        out.push_back({l.type, l.value, l.text.ToStdWstring()});
        if (l.type == LexEnd)
            break;
    }
    return out;
}

struct LexCase
{
    const wchar_t* text;
    uint32_t flags;
    std::vector<Tok> expected;  // without the final end token
};

}  // namespace

TEST(Lexer, TokenTable)
{
    // The same text splits differently by flags. Under 0x6, "1e5", ".5" and "-.5" are one number
    // each, and "x-2" joins the sign to the number while "x - 2" keeps it an operator. Under
    // 0x262, "1e5" is a number then the name "e5", "-2" is an operator then a number, and "2.5" is
    // three tokens.
    const LexCase cases[] = {
        {L"$pi k_1", 0x6, {{1, 0, L"$pi"}, {1, 0, L"k_1"}}},
        {L"1e5", 0x6, {{2, 2, L"1e5"}}},
        {L"1E x", 0x6, {{2, 1, L"1"}, {1, 0, L"E"}, {1, 0, L"x"}}},
        {L"2e+", 0x6, {{2, 1, L"2"}, {1, 0, L"e"}, {3, 0x31, L"+"}}},
        {L"2.5e-3", 0x6, {{2, 2, L"2.5e-3"}}},
        {L".5", 0x6, {{2, 2, L".5"}}},
        {L"-.5", 0x6, {{2, 2, L"-.5"}}},
        {L"5.", 0x6, {{2, 2, L"5."}}},
        {L"1.2.3", 0x6, {{2, 2, L"1.2"}, {2, 2, L".3"}}},
        {L"2x", 0x6, {{2, 1, L"2"}, {1, 0, L"x"}}},
        {L"x-2", 0x6, {{1, 0, L"x"}, {2, 1, L"-2"}}},
        {L"x - 2", 0x6, {{1, 0, L"x"}, {3, 0x32, L"-"}, {2, 1, L"2"}}},
        {L"a**b", 0x6, {{1, 0, L"a"}, {3, 0x25, L"**"}, {1, 0, L"b"}}},
        {L"a*-b", 0x6, {{1, 0, L"a"}, {3, 0x23, L"*"}, {3, 0x32, L"-"}, {1, 0, L"b"}}},
        {L"a^b/c", 0x6, {{1, 0, L"a"}, {3, 0x25, L"^"}, {1, 0, L"b"}, {3, 0x24, L"/"}, {1, 0, L"c"}}},
        {L". x", 0x6, {{5, 0, L"."}, {1, 0, L"x"}}},
        {L"([{<>}])", 0x6, {{4, 0x101, L"("}, {4, 0x102, L"["}, {4, 0x103, L"{"}, {4, 0x104, L"<"},
                            {4, 0x204, L">"}, {4, 0x203, L"}"}, {4, 0x202, L"]"}, {4, 0x201, L")"}}},
        {L",;:\\", 0x6, {{5, 1, L","}, {5, 2, L";"}, {5, 4, L":"}, {5, 5, L"\\"}}},
        {L"#=", 0x6, {{6, -1, L"#"}, {6, -1, L"="}}},
        {L"2A", 0x262, {{2, 1, L"2"}, {1, 0, L"A"}}},
        {L"-2", 0x262, {{3, 0x32, L"-"}, {2, 1, L"2"}}},
        {L"2.5", 0x262, {{2, 1, L"2"}, {5, 0, L"."}, {2, 1, L"5"}}},
        {L"=", 0x262, {{3, 0x06, L"="}}},
        {L"=>", 0x262, {{3, 0x06, L"="}, {4, 0x204, L">"}}},
        {L"<", 0x262, {{4, 0x104, L"<"}}},
        {L"1e5", 0x262, {{2, 1, L"1"}, {1, 0, L"e5"}}},
        {L"a1", 0x10, {{1, 0, L"a"}, {2, 1, L"1"}}},
        {L"a<=b<>c", 0x80, {{1, 0, L"a"}, {3, 0x4a, L"<="}, {1, 0, L"b"}, {3, 0x48, L"<>"}, {1, 0, L"c"}}},
        {L"a<b", 0x80, {{1, 0, L"a"}, {3, 0x49, L"<"}, {1, 0, L"b"}}},
        {L"=>!=", 0x80, {{3, 0x4c, L"=>"}, {3, 0x48, L"!="}}},
        {L"!x", 0x80, {{6, -1, L"!"}, {1, 0, L"x"}}},
        {L"a^b|c&d", 0x100, {{1, 0, L"a"}, {3, 0x90, L"^"}, {1, 0, L"b"}, {3, 0x8e, L"|"},
                             {1, 0, L"c"}, {3, 0x8f, L"&"}, {1, 0, L"d"}}},
        {L"abc", 0x1, {{1, 0, L"ABC"}}},
        {L"\tx\u00a0", 0x0, {{1, 0, L"x"}, {7, -1, L"\u00a0"}}},
        {L"\u0430\u0431", 0x0, {{7, -1, L"\u0430"}, {7, -1, L"\u0431"}}},
        {L"\u0430\u0451", 0x9, {{1, 0, L"\u0410\u0401"}}},
    };
    for (const LexCase& c : cases) {
        std::vector<Tok> got = Tokens(c.text, c.flags);
        std::vector<Tok> want = c.expected;
        // Expected lists leave out the end token. It is added here with type and value 0 and empty
        // text, so each case also checks that nothing follows.
        want.push_back({0, 0, L""});
        ASSERT_EQ(got.size(), want.size()) << wxString(c.text) << " flags " << c.flags;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].type, want[i].type) << wxString(c.text) << " token " << i;
            EXPECT_EQ(got[i].value, want[i].value) << wxString(c.text) << " token " << i;
            EXPECT_EQ(got[i].text, want[i].text) << wxString(c.text) << " token " << i;
        }
    }
}

TEST(Lexer, PositionsAndEnd)
{
    Lexer lex("  abc", 0x6);
    Lexeme l = lex.Next();
    EXPECT_EQ(l.text, "abc");
    // start is where the call began reading, 0, and skipped counts the two blanks, so the text
    // begins at start + skipped; the end token then starts at the length, 5.
    EXPECT_EQ(l.start, 0);
    EXPECT_EQ(l.skipped, 2);
    l = lex.Next();
    EXPECT_EQ(l.type, LexEnd);
    EXPECT_EQ(l.start, 5);
    EXPECT_TRUE(l.text.empty());
    // The end token repeats.
    EXPECT_EQ(lex.Next().type, LexEnd);

    // A character of code 0 ends the text too.
    Lexer nul(wxString("a") + wxUniChar(0) + "b", 0x6);
    // The embedded character 0 stops lexing, so "b" is never returned.
    EXPECT_EQ(nul.Next().text, "a");
    EXPECT_EQ(nul.Next().type, LexEnd);
    EXPECT_EQ(nul.Next().type, LexEnd);
}

TEST(Lexer, CallerMovesPositionPastText)
{
    // The reaction parser reads raw characters at `pos` and moves it.
    Lexer lex("A = B", 0x262);
    EXPECT_EQ(lex.Next().text, "A");
    EXPECT_EQ(lex.Next().value, LexOpAssign);
    // After "=" the read position is 3, the blank; moving it by hand to 4 leaves Next nothing to
    // skip, so start is 4 and skipped 0.
    lex.pos += 1;  // skip the blank by hand
    Lexeme l = lex.Next();
    EXPECT_EQ(l.text, "B");
    EXPECT_EQ(l.start, 4);
    EXPECT_EQ(l.skipped, 0);
}

TEST(Lexer, CharacterHelpers)
{
    // These are Unicode code points: U+0401 and U+044F count as Cyrillic letters but U+0450 does
    // not, upper-casing maps U+0451 to U+0401 outside the U+0430 block, and a Latin letter passes
    // unchanged.
    EXPECT_TRUE(Lexer::IsCyrillicLetter(wxUniChar(0x401)));
    EXPECT_TRUE(Lexer::IsCyrillicLetter(wxUniChar(0x44f)));
    EXPECT_FALSE(Lexer::IsCyrillicLetter(wxUniChar(0x450)));
    EXPECT_EQ(Lexer::CyrillicToUpper(wxUniChar(0x430)), wxUniChar(0x410));
    EXPECT_EQ(Lexer::CyrillicToUpper(wxUniChar(0x451)), wxUniChar(0x401));
    EXPECT_EQ(Lexer::CyrillicToUpper(wxUniChar('a')), wxUniChar('a'));
    EXPECT_TRUE(Lexer::IsAsciiChar('z'));
    EXPECT_FALSE(Lexer::IsAsciiChar(wxUniChar(0xa0)));
}
