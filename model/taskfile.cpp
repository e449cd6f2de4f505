#include "model/taskfile.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/txtstrm.h>

#include "model/cnumber.h"
#include "model/conditions.h"
#include "model/expdata.h"
#include "model/modeldescr.h"
#include "model/notify.h"
#include "model/reacttable.h"
#include "model/safefile.h"
#include "model/section.h"
#include "model/solution.h"
#include "model/taskmark.h"
#include "model/textcodec.h"

namespace {

// Every message of the readers and writers: an information box with the
// caption "Message".
void Tell(const wxString& message)
{
    ShowMessage(message, wxT("Message"), wxOK | wxICON_INFORMATION);
}

// The file's bytes; no log output on failure (the caller tells the user).
bool ReadWholeFile(const wxString& fileName, std::string& bytes)
{
    FILE* f = wxFopen(fileName, wxT("rb"));
    if (!f)
        return false;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Clears the load stream pointer however the load ends.
class LoadStreamScope
{
public:
    LoadStreamScope(wxInputStream** slot, wxInputStream& stream) : m_slot(slot)
    {
        if (m_slot)
            *m_slot = &stream;
    }
    ~LoadStreamScope()
    {
        if (m_slot)
            *m_slot = nullptr;
    }
    LoadStreamScope(const LoadStreamScope&) = delete;
    LoadStreamScope& operator=(const LoadStreamScope&) = delete;

private:
    wxInputStream** m_slot;
};

// A DOS-edition line that opens an experiment block: "time" and at least
// one more character.
bool IsTimeLine(const wxString& line)
{
    return line.length() >= 5 && line.Left(4).IsSameAs(wxT("time"), false);
}

// The reactions block; the model is built from it when every line is sound.
bool ReadDosReactions(wxArrayString& lines, TaskData& task)
{
    while (!lines.empty() && lines.Last().StartsWith(wxT("#")))
        lines.RemoveAt(lines.size() - 1);
    const bool ok = task.mechanism.ReadDosBlock(lines);
    if (task.mechanism.IsValid())
        task.model.Build(task.mechanism);
    if (!ok)
        Tell(_("Error in the reactions"));
    return ok;
}

// Block b >= 2: the initial concentrations (2) or experiment block b - 2.
bool ReadDosDataBlock(int block, const wxArrayString& lines, TaskData& task)
{
    if (block == 2) {
        if (task.model.ReadDosBlock(lines))
            return true;
        Tell(_("Error in the initial concentrations"));
        return false;
    }
    if (task.experiment.ReadDosBlock(block - 2, lines))
        return true;
    Tell(_("Error in the experimental data"));
    return false;
}

// The title's trailing lines that only repeat the heading of the reactions.
bool IsTitleTail(const wxString& line)
{
    return line == wxT("#") || line.IsSameAs(wxT("# Reactions and rate constants"), false);
}

wxString PadLeft(const wxString& s, size_t width)
{
    return s.length() < width ? wxString(wxT(' '), width - s.length()) + s : s;
}

}  // namespace

void ResetTask(TaskData& task)
{
    task.mechanism.Reset();
    task.model.Reset();
    task.experiment.Reset();
    task.conditions.Reset();
    task.description.clear();
    task.flags = 0;
    ClearTaskChanged();
}

bool LoadTaskFile(const wxString& fileName, TaskFileKind kind, TaskData& task,
                  const TaskLoadHooks& hooks)
{
    // What the load tells of the file is of this file alone, whatever
    // reader it takes and wherever it stops.
    BeginTaskFileRead();
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes)) {
        Tell(_("Cannot open file!"));
        return false;
    }
    const wxString text = DecodeFileText(
        bytes.data(), bytes.size(),
        kind == TaskFileDos ? LegacyCodePage::Dos866 : LegacyCodePage::Windows1251);
    bytes.clear();
    bytes.shrink_to_fit();

    const bool wasChanged = IsTaskChanged();
    bool ok;
    {
        // Over the text's whole length: a NUL byte in the file is text too.
        const wxScopedCharBuffer utf8 = text.utf8_str();
        wxMemoryInputStream raw(utf8.data(), utf8.length());
        wxTextInputStream in(raw, wxT(","), wxConvUTF8);
        LoadStreamScope scope(task.loadStream, raw);
        if (hooks.resetTask)
            hooks.resetTask();
        else
            ResetTask(task);
        ok = kind == TaskFileDos ? ReadDosData(in, task) : ReadTaskSections(in, task);
    }
    if (hooks.afterLoad)
        hooks.afterLoad();
    // A load is no edit: only its success says the task matches a file.
    if (ok || !wasChanged)
        ClearTaskChanged();
    else
        MarkTaskChanged();
    return ok;
}

namespace {

// The sections of a task file, up to "End of data" or the first error. The
// model's sections are gathered into `modelLines`.
bool ReadSectionLoop(wxTextInputStream& in, TaskData& task, ModelSectionLines& modelLines)
{
    bool headerMode = true;
    bool lineDue = true;
    wxString line;
    for (;;) {
        if (lineDue) {
            if (!ReadTaskLine(in, line))
                break;
            line.Trim(false);
            if (line.empty() || (line[0] == '#' && !headerMode))
                continue;
        }
        lineDue = false;
        if (line[0] == '<') {
            headerMode = false;
            const size_t close = line.find('>');
            if (close == wxString::npos || close < 2) {
                Tell(_("Illegal section header"));
                return false;
            }
            switch (SectionIdFromName(line.substr(1, close - 1))) {
            case SectionReactions:
                task.mechanism.ReadSection(line, in);
                break;
            case SectionAdditional:
                ModelDescr::ReadSectionLines(line, in, modelLines.additional);
                break;
            case SectionNonstandard:
                ModelDescr::ReadSectionLines(line, in, modelLines.nonstandard);
                break;
            case SectionInitial:
                ModelDescr::ReadSectionLines(line, in, modelLines.initial);
                break;
            case SectionTemperature:
                task.conditions.ReadTemperatureSection(line, in);
                task.mechanism.SetTemperature(task.conditions.a0, task.conditions.a1,
                                              task.conditions.a2);
                break;
            case SectionTimeGrid:
                task.conditions.ReadTimeGridSection(line, in);
                break;
            case SectionExperimental:
                task.experiment.ReadSection(line, in);
                break;
            case SectionEndOfData:
                return true;
            case SectionError:
            case SectionEOF:
                Tell(wxT("Data error or EOF is detected"));
                return false;
            default:
                Tell(_("Unknown section type"));
                return false;
            }
            // Each section reader hands back the header that ended its section.
            line.Trim(false);
            if (line.empty())
                line = EndOfFileHeader();
        } else if (line[0] == '#' && headerMode) {
            task.description = line;
            ReadHeaderComment(task.description, line, in);
            if (line.empty()) {
                Tell(_("Illegal input file structure"));
                return false;
            }
        } else {
            Tell(_("Illegal input file structure"));
            return false;
        }
    }
    Tell(_("End of file but no end of data"));
    return true;
}

}  // namespace

bool ReadTaskSections(wxTextInputStream& in, TaskData& task)
{
    BeginTaskFileRead();
    ModelSectionLines modelLines;
    const bool ok = ReadSectionLoop(in, task, modelLines);
    // The model is made once every section is read, from the mechanism read
    // last (an empty one when the file has no "Reactions" section, as a save
    // writes it), and its sections are applied in the order the writer puts
    // them: an expression may name a species added by hand in a later
    // section. A mechanism with an error builds no model; the model's lines
    // are then kept until it is built.
    if (task.mechanism.IsValid())
        task.model.Build(task.mechanism);
    task.model.ApplySections(modelLines);
    return ok;
}

void ReadHeaderComment(wxString& description, wxString& line, wxTextInputStream& in)
{
    line.clear();
    while (ReadTaskLine(in, line)) {
        line.Trim(false);
        if (line.empty())
            continue;
        if (line[0] != '#')
            break;
        description << wxT("\n") << line.Trim(true);
        line.clear();
    }
    description << wxT("\n");
}

bool ReadDosData(wxTextInputStream& in, TaskData& task)
{
    task.description.clear();
    bool ok = true;
    bool titleSeen = false;
    int block = 0;
    wxArrayString lines;
    wxString line;
    while (ok && ReadTaskLine(in, line)) {
        line.Trim(false);
        if (line.empty())
            continue;
        if (line[0] == ';') {
            line[0] = '#';
        } else {
            const size_t comment = line.find(';');
            if (comment != wxString::npos)
                line.Truncate(comment);
        }
        line.Trim(true);
        const bool commentLine = line[0] == '#';

        if (block == 0) {
            if (commentLine) {
                titleSeen = true;
            } else {
                if (titleSeen) {
                    while (!lines.empty() && IsTitleTail(lines.Last()))
                        lines.RemoveAt(lines.size() - 1);
                    for (const wxString& title : lines)
                        task.description << title << wxT("\n");
                    lines.clear();
                }
                if (line[0] == '[') {
                    Tell(_("Improper order of data sections"));
                    ok = false;
                }
                block = 1;
            }
        } else if (block == 1) {
            if (line[0] == '[') {
                ok = ReadDosReactions(lines, task);
                block = 2;
                lines.clear();
            }
        } else {
            if (commentLine)
                continue;
            if (IsTimeLine(line)) {
                ok = ReadDosDataBlock(block, lines, task);
                ++block;
                lines.clear();
            }
        }
        lines.Add(line);
    }

    if (ok && !lines.empty()) {
        if (block == 0) {
            Tell(_("File contains no data"));
            ok = false;
        } else if (block == 1) {
            ok = ReadDosReactions(lines, task);
            if (ok)
                Tell(_("Initial concentrations are not defined"));
        } else {
            ok = ReadDosDataBlock(block, lines, task);
        }
    }
    if (block > 2)
        task.experiment.SortRows();
    return ok;
}

void WriteTask(wxTextOutputStream& out, TaskData& task)
{
    if (!task.description.empty())
        out << task.description << wxT("\n");
    // The writer's flag only says whether the model's constants lag behind
    // the mechanism; saving does not bring them up to date.
    const bool constantsBehind = task.mechanism.valuesChanged;
    task.mechanism.WriteSection(out);
    task.mechanism.valuesChanged = constantsBehind;
    task.model.WriteAdditionalSection(out);
    task.model.WriteNonstandardSection(out);
    task.model.WriteInitialSection(out);
    task.model.modified = false;
    task.conditions.WriteSections(out);
    task.experiment.WriteSection(out);
    out << wxT("\n<") << SectionName(SectionEndOfData) << wxT(">\n");
}

bool SaveTaskFile(const wxString& fileName, TaskData& task)
{
    // The writers clear the objects' own change flags; a save that did not
    // reach the disk must leave them, like the unsaved-changes mark, set.
    const bool mechanismChanged = task.mechanism.valuesChanged;
    const bool modelChanged = task.model.modified;
    const bool conditionsChanged = task.conditions.modified;
    const bool experimentChanged = task.experiment.modified;
    if (!WriteTextFile(fileName, [&task](wxTextOutputStream& out) { WriteTask(out, task); })) {
        task.mechanism.valuesChanged = mechanismChanged;
        task.model.modified = modelChanged;
        task.conditions.modified = conditionsChanged;
        task.experiment.modified = experimentChanged;
        return false;
    }
    ClearTaskChanged();
    return true;
}

void WriteModelExport(wxTextOutputStream& out, TaskData& task)
{
    if (!task.description.empty())
        out << task.description << wxT("\n");
    bool dependsOnT = false;
    task.mechanism.WriteReport(out, false, dependsOnT);
    task.model.WriteReport(out);
    task.model.WriteInitialReport(out);
    if (dependsOnT)
        task.conditions.WriteReport(out);
    // An experiment without data columns has nothing to report.
    if (task.experiment.columnCount > 1)
        task.experiment.WriteReport(out);
    out << wxT("\n");
}

bool ExportModelFile(const wxString& fileName, TaskData& task)
{
    return WriteTextFile(fileName,
                         [&task](wxTextOutputStream& out) { WriteModelExport(out, task); });
}

std::string TaskReport(ReactTable& mechanism, const ModelDescr& model,
                       const Conditions& conditions, bool markVaried)
{
    wxMemoryOutputStream bytes;
    {
        wxTextOutputStream out(bytes, wxEOL_NATIVE, wxConvUTF8);
        bool dependsOnT = false;
        mechanism.WriteReport(out, markVaried, dependsOnT);
        if (dependsOnT)
            conditions.WriteReport(out);
        model.WriteInitialReport(out);
        out << wxT("\n");
        out.Flush();
    }
    std::string text(static_cast<size_t>(bytes.GetLength()), '\0');
    if (!text.empty())
        bytes.CopyTo(&text[0], text.size());
    return text;
}

namespace {

// The header line of a table layout.
wxString TableHeader(const Solution& solution, int format)
{
    const bool csv = format == TableCsvEn || format == TableCsvRu;
    const bool hasT = (solution.flags & Solution::FlagTemperature) != 0;
    const bool hasI = (solution.flags & Solution::FlagIntensity) != 0;
    const int n = solution.GetSpeciesCount();
    const wxString sep = format == TableCsvRu ? wxT(";") : wxT(",");
    wxString header;
    if (csv) {
        header = wxT("t");
        if (hasT)
            header << sep << wxT("T");
        if (hasI)
            header << sep << wxT("Intens.");
        for (int i = 0; i < n; ++i)
            header << sep << solution.species.GetName(i);
    } else {
        header = wxT("   t     ");
        if (hasT)
            header << wxT("        T");
        if (hasI)
            header << wxT("       Intens.");
        for (int i = 0; i < n; ++i)
            header << PadLeft(solution.species.GetName(i), 14);
    }
    return header;
}

}  // namespace

void WriteSolutionExport(wxOutputStream& stream, const Solution& solution, int format)
{
    const bool csv = format == TableCsvEn || format == TableCsvRu;
    const bool hasT = (solution.flags & Solution::FlagTemperature) != 0;
    const bool hasI = (solution.flags & Solution::FlagIntensity) != 0;
    const int n = solution.GetSpeciesCount();
    // The task as the run found it, not as it is now: the solution may be
    // one of several computed with different constants.
    if (!csv)
        stream.Write(solution.taskReport.data(), solution.taskReport.size());
    {
        wxTextOutputStream out(stream, wxEOL_NATIVE, wxConvUTF8);
        out << TableHeader(solution, format) << wxT("\n");
        out.Flush();
    }

    // The rows are plain ASCII: formatted into one reused buffer each and
    // handed to the stream as bytes. A stream that failed takes no more.
#ifdef __WINDOWS__
    const char* const lineEnd = "\r\n";
#else
    const char* const lineEnd = "\n";
#endif
    const char sep = format == TableCsvRu ? ';' : ',';
    const int timeWidth = csv ? 0 : 9;
    const int temperatureWidth = csv ? 0 : 9;
    const int valueWidth = csv ? 0 : 14;
    const double none = std::numeric_limits<double>::quiet_NaN();
    const SolutionRowArray& rows = solution.rows;
    std::string line;
    for (size_t r = 0; r < rows.GetCount() && stream.GetLastError() == wxSTREAM_NO_ERROR; ++r) {
        const SolutionRow& row = rows[r];
        line.clear();
        AppendDistinct(line, row.t, r > 0 ? rows[r - 1].t : none,
                       r + 1 < rows.GetCount() ? rows[r + 1].t : none, timeWidth, 3);
        if (hasT) {
            if (csv)
                line += sep;
            AppendNumber(line, row.T, 'f', temperatureWidth, 2);
        }
        if (hasI) {
            if (csv)
                line += sep;
            AppendNumber(line, row.I, 'e', valueWidth, 6);
        }
        for (int i = 0; i < n; ++i) {
            if (csv)
                line += sep;
            AppendNumber(line, row.values[i], 'e', valueWidth, 6);
        }
        if (format == TableCsvRu)
            std::replace(line.begin(), line.end(), '.', ',');
        line += lineEnd;
        stream.Write(line.data(), line.size());
    }
}

bool ExportSolutionFile(const wxString& fileName, const Solution& solution, int format)
{
    return WriteFileBytes(fileName,
                          [&](wxOutputStream& out) { WriteSolutionExport(out, solution, format); });
}

bool WriteFileBytes(const wxString& fileName, const std::function<void(wxOutputStream&)>& write)
{
    SafeFileWriter file(fileName);
    if (!file.IsOk()) {
        Tell(_("Cannot open file!"));
        return false;
    }
    write(file.Stream());
    if (!file.Commit()) {
        if (file.LostPrevious())
            Tell(wxString::Format(
                _("The file '%s' could not be written completely; its previous content is lost."),
                fileName));
        else
            Tell(_("Cannot write file!"));
        return false;
    }
    return true;
}

bool WriteTextFile(const wxString& fileName, const std::function<void(wxTextOutputStream&)>& write)
{
    return WriteFileBytes(fileName, [&write](wxOutputStream& stream) {
        wxTextOutputStream out(stream, wxEOL_NATIVE, wxConvUTF8);
        write(out);
        out.Flush();
    });
}
