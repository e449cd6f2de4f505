// The task's reaction conditions: the temperature program
// T(t) = a0 + a1*t + a2*t^2 (K), the output grid (automatic from 0 to tmax,
// or the user's own TimeGrid) and the display option "Plot overlapping".
// Also TimeTable, the grid table of the conditions dialog.
#pragma once

#include <memory>

#include <wx/grid.h>
#include <wx/string.h>

#include "model/timegrid.h"

class wxTextInputStream;
class wxTextOutputStream;

class Conditions
{
public:
    static constexpr double DefaultT0 = 298.15;
    static constexpr double DefaultTmax = 1.0;
    static constexpr int GridCapacity = 250;

    Conditions(double a0 = DefaultT0, bool plotOverlapping = false, bool autoStep = true,
               double tmax = DefaultTmax, double gridT0 = 0.0,
               unsigned gridCapacity = GridCapacity);

    // Back to the defaults of a new task; the grid is cleared.
    void Reset();

    // A user edit of something the task file stores: sets `modified` and
    // the task's unsaved-changes mark. Loads do not call it.
    void MarkModified();

    // Whether the temperature changes in time.
    bool IsTemperatureVarying() const { return a1 != 0.0 || a2 != 0.0; }
    double Temperature(double t) const { return a0 + a1 * t + a2 * t * t; }

    // The "Temperature" and "Time grid" sections; clears `modified`.
    void WriteSections(wxTextOutputStream& out);
    // Section readers: `line` comes in holding the section header and goes
    // out holding the next header, or "<EOF>" at the end of the file.
    void ReadTemperatureSection(wxString& line, wxTextInputStream& in);
    void ReadTimeGridSection(wxString& line, wxTextInputStream& in);
    // The "Conditions" block of the plain-text reports.
    void WriteReport(wxTextOutputStream& out) const;

    // The first data line of the "Temperature" section.
    void ParseTemperatureLine(const wxString& text);
    // The joined lines of the "Time grid" section.
    void ParseTimeGridText(const wxString& text);

    bool modified = false;
    double a0 = DefaultT0;
    double a1 = 0.0;
    double a2 = 0.0;
    bool plotOverlapping = false;  // display option: neither saved nor a change
    bool autoStep = true;
    double tmax = DefaultTmax;
    TimeGrid grid;
};

// The time grid of the conditions dialog: one row per segment slot, column 0
// "Step", column 1 "to t=". A row with only an end is a single time. The
// dialog's grid owns the table.
class TimeTable : public wxGridTableBase
{
public:
    TimeTable() = default;
    ~TimeTable() override = default;

    void LoadGrid(const TimeGrid& grid);
    // Rebuilds `grid` from the rows in use (null: nothing).
    void StoreGrid(TimeGrid* grid) const;

    int GetNumberRows() override { return rowCount; }
    int GetNumberCols() override { return 2; }
    bool IsEmptyCell(int row, int col) override;
    wxString GetTypeName(int row, int col) override;
    bool CanGetValueAs(int row, int col, const wxString& typeName) override;
    bool CanSetValueAs(int row, int col, const wxString& typeName) override;
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    double GetValueAsDouble(int row, int col) override;
    void SetValueAsDouble(int row, int col, double value) override;
    wxString GetColLabelValue(int col) override;
    wxString GetRowLabelValue(int row) override;

    bool IsModified() const { return modified; }
    int GetLastUsedRow() const { return lastUsedRow; }
    double GetT0() const { return t0; }

private:
    struct Row
    {
        int used = 0;
        double step = 0.0;
        double end = 0.0;
    };

    bool InUse(int row) const;

    bool modified = false;
    int rowCount = 0;
    int lastUsedRow = -1;
    double t0 = 0.0;
    std::unique_ptr<Row[]> rows;
};
