// Framing shared by every reader and writer of task-file sections.
#pragma once

#include <wx/string.h>

class wxTextInputStream;

enum SectionId
{
    SectionNone = 0,
    SectionReactions = 1,
    SectionAdditional = 2,
    SectionNonstandard = 3,
    SectionInitial = 4,
    SectionTemperature = 5,
    SectionTimeGrid = 6,
    SectionExperimental = 7,
    SectionEndOfData = 8,
    SectionError = 9,
    SectionEOF = 10
};

// One name of a section; a section has one or more names.
struct SectionNameEntry
{
    int id;
    const char* name;
};

// Searched in order; the first name of an id is the one writers use.
extern const SectionNameEntry SectionNames[22];

// Id of a section name (whole name, ASCII case ignored), 0 when unknown.
int SectionIdFromName(const wxString& name);
// The name writers use for an id; empty for an unknown id.
wxString SectionName(int id);
// "\n<Name>\n\n", the opening every section writer but the first uses.
wxString SectionHeader(int id);

// Reads one line, ended by CR, LF or CR LF (a NUL character is part of the
// line); false at the end of the stream (no line read). Counts the lines.
bool ReadTaskLine(wxTextInputStream& in, wxString& line);

// The file being read: its lines are counted from 1 by ReadTaskLine, and
// each kind of doubtful content is reported once per file.
void BeginTaskFileRead();
// The number of the line ReadTaskLine read last; 0 before the first.
int TaskLineNumber();
enum TaskFileWarning
{
    WarnExtraTableValues = 1,
    WarnTableEnded = 2
};
// Shows the warning unless one of this kind was shown since
// BeginTaskFileRead; the read goes on.
void WarnOncePerFile(TaskFileWarning kind, const wxString& message);
// Whether the file read since BeginTaskFileRead warned that it holds data
// the reader left out: a task written back to it would lose them.
bool TaskFileLeftDataUnread();
// True when the line (after leading blanks) opens a section.
bool IsSectionHeader(const wxString& line);
// What a section reader returns when the file ends inside its section: "<EOF>".
wxString EndOfFileHeader();
