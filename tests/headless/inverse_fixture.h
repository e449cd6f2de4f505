// An inverse-task run as the Start command makes it: a mechanism with
// varied constants, its model, an experiment table and the application's
// report file members.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <wx/file.h>
#include <wx/string.h>

#include "kinetics_fixture.h"
#include "model/expdata.h"
#include "solver/inverse.h"

class InverseRun
{
public:
    InverseRun() = default;
    InverseRun(const InverseRun&) = delete;
    InverseRun& operator=(const InverseRun&) = delete;
    ~InverseRun()
    {
        FreeVariedList(varied);
        CloseReportFile(Report());
    }

    // Mechanism lines with the constants of `variedRows` marked as varied.
    bool Build(const std::vector<MechLine>& lines, std::initializer_list<int> variedRows)
    {
        if (!km.Build(lines))
            return false;
        for (int row : variedRows)
            km.mechanism.SetValueAsBool(row, ReactColVaried, true);
        return true;
    }

    // A data column for species `name` with its weight.
    void Column(const char* name, double weight = 1.0)
    {
        experiment.AddColumnName(name);
        experiment.AppendCols(1);
        experiment.columns[experiment.columnCount - 2].weight = weight;
    }

    // A row: the time, then one value per column (NaN leaves a cell absent).
    void Row(double t, std::initializer_list<double> values) { RowOf(t, values); }

    void RowOf(double t, const std::vector<double>& values)
    {
        ExpDataRec& rec = experiment.rows[size_t(rowCount++)];
        rec.time = ExpValue{t, ExpPresent};
        for (size_t c = 0; c < values.size(); ++c)
            if (values[c] == values[c])
                rec.values[c] = ExpValue{values[c], ExpPresent};
    }

    // The varied list of the mechanism, then the run.
    bool Run()
    {
        FreeVariedList(varied);
        varied = km.mechanism.GetVariedList();
        return SolveInverse(km.model, experiment, km.conditions, *varied, Report(), flags);
    }

    ReportFile Report() { return ReportFile{reportName, reportFile, reportStream}; }

    // The whole report file.
    std::string Text() const
    {
        std::string text;
        if (!reportStream)
            return text;
        std::rewind(reportStream);
        int c;
        while ((c = std::fgetc(reportStream)) != EOF)
            text += char(c);
        return text;
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        const std::string text = Text();
        size_t start = 0;
        for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
            lines.push_back(text.substr(start, nl - start));
        return lines;
    }

    KineticsModel km;
    ExpDataTable experiment;
    int rowCount = 0;
    VariedList* varied = nullptr;
    int flags = 0;
    wxString reportName;
    wxFile reportFile;
    FILE* reportStream = nullptr;
};
