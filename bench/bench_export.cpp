// Times the solution table export against the fastest plain way to write
// the same table, in the same run: a solution of 1,000,000 times (0 to
// 999.999 in steps of 0.001) and 10 species, exported in each format
// (txt, csv(en), csv(ru)) through ExportSolutionFile, which writes a
// temporary file, flushes it to disk and renames it; the baseline formats
// the csv(en) table with snprintf into one buffer and writes it with one
// fwrite and fsync; "bytes only" writes that finished buffer again (fwrite
// and fsync alone). Prints the best of the runs for each and the ratio of
// each export to the baseline.
//   build/bench/bench_export [runs] [folder]    (defaults: 3, the temp folder)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/filename.h>
#include <wx/init.h>

#include "model/conditions.h"
#include "model/modeldescr.h"
#include "model/reacttable.h"
#include "model/solution.h"
#include "model/taskfile.h"

namespace {

typedef std::chrono::steady_clock Clock;

const int Rows = 1000000;
const int Species = 10;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Species i decays as exp(-k_i t) with rate constants over four decades.
Solution* MakeSolution()
{
    NameList names;
    for (int i = 0; i < Species; ++i)
        names.Add(wxString::Format(wxT("S%d"), i + 1), 0);
    Solution* s = new Solution(names, 0);
    s->rows.Alloc(Rows);
    double values[Species];
    for (int r = 0; r < Rows; ++r) {
        const double t = r * 0.001;
        for (int i = 0; i < Species; ++i)
            values[i] = std::exp(-std::pow(10.0, i / 3.0 - 3) * t) * (i + 1);
        s->AddFirstRow(t, 298.15, 0, values);
    }
    return s;
}

// One fwrite of the bytes, then fsync.
bool WriteAndSync(const std::string& bytes, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    return std::fclose(f) == 0 && ok;
}

// snprintf into one buffer, one fwrite, fsync; the bytes for "bytes only".
double Baseline(const Solution& s, const std::string& path, std::string& bytes)
{
    const Clock::time_point start = Clock::now();
    bytes.clear();
    bytes.reserve(static_cast<size_t>(Rows) * 150);
    bytes += "t";
    for (int i = 0; i < Species; ++i)
        bytes += "," + std::string(s.species.GetName(i).utf8_str());
    bytes += "\n";
    char field[64];
    for (const SolutionRow& row : s.rows) {
        bytes.append(field, static_cast<size_t>(std::snprintf(field, sizeof field, "%.3e", row.t)));
        for (int i = 0; i < Species; ++i)
            bytes.append(field, static_cast<size_t>(
                                    std::snprintf(field, sizeof field, ",%.6e", row.values[i])));
        bytes += '\n';
    }
    return WriteAndSync(bytes, path) ? Seconds(start, Clock::now()) : -1;
}

double BytesOnly(const std::string& bytes, const std::string& path)
{
    const Clock::time_point start = Clock::now();
    return WriteAndSync(bytes, path) ? Seconds(start, Clock::now()) : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string folder =
        argc > 2 ? argv[2] : std::string(wxFileName::GetTempDir().utf8_str());

    ReactTable mechanism(MechanismRows);
    ModelDescr model;
    Conditions conditions;
    std::unique_ptr<Solution> solution(MakeSolution());
    solution->taskReport = TaskReport(mechanism, model, conditions, false);

    const char* names[] = {"txt", "csv(en)", "csv(ru)"};
    const std::string exportPath = folder + "/bench_export.out";
    const std::string basePath = folder + "/bench_export.base";
    std::vector<double> best(5, 1e300);
    std::string bytes;
    for (int run = 0; run < runs; ++run) {
        for (int format = 0; format < 3; ++format) {
            const Clock::time_point start = Clock::now();
            if (!ExportSolutionFile(wxString::FromUTF8(exportPath.c_str()), *solution, format)) {
                std::fprintf(stderr, "export failed\n");
                return 1;
            }
            best[static_cast<size_t>(format)] =
                std::min(best[static_cast<size_t>(format)], Seconds(start, Clock::now()));
        }
        best[3] = std::min(best[3], Baseline(*solution, basePath, bytes));
        best[4] = std::min(best[4], BytesOnly(bytes, basePath));
    }
    std::remove(exportPath.c_str());
    std::remove(basePath.c_str());

    std::printf("solution export, %d times x %d species, best of %d runs, in %s\n", Rows, Species,
                runs, folder.c_str());
    std::printf("  %-34s %7.3f s  (%.1f MB)\n", "baseline: snprintf, fwrite, fsync", best[3],
                bytes.size() / 1e6);
    std::printf("  %-34s %7.3f s\n", "bytes only: fwrite, fsync", best[4]);
    for (int format = 0; format < 3; ++format)
        std::printf("  %-34s %7.3f s  %.2fx baseline\n", names[format],
                    best[static_cast<size_t>(format)], best[static_cast<size_t>(format)] / best[3]);
    return 0;
}
