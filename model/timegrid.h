// The output times of a direct-task integration: a start time t0 followed by
// segments, each advancing from the previous end (or t0) to its own end in
// equal steps, or adding one single time. A segment stores how many times it
// contributes, so its last time is always exactly its end.
#pragma once

#include <memory>

#include <wx/string.h>

class wxTextOutputStream;

struct TimeSegment
{
    int count = 0;      // output times contributed; 1 for a single time
    double step = 0.0;  // distance between them; 0 for a single time
    double end = 0.0;   // the segment's last time
};

class TimeGrid
{
public:
    // Capacity 0 when the slots cannot be allocated.
    TimeGrid(double t0, unsigned capacity);
    TimeGrid(const TimeGrid& source);
    ~TimeGrid();
    TimeGrid& operator=(const TimeGrid& source);

    // Copies t0 and the segments; grows (never shrinks) the slot array.
    void Assign(const TimeGrid& source);
    // New empty array of `capacity` slots.
    void Reserve(int capacity);
    // Zero slots, no segments, t0 0.
    void Clear();
    // Drops the array (capacity 0), then Clear.
    void Free();

    // The number of times the iteration yields, t0 included.
    int GetCount() const;
    // Appends a segment to `end`; step 0 (either sign) adds a single time.
    // Nothing happens on a full grid, without slots or for non-finite input.
    void AddSegment(double end, double step);

    // first: restart and return t0. Otherwise the next time, or the last one
    // again when there is none (see HasMore).
    double Next(bool first);
    bool HasMore() const;

    // The text form of the task file: "t0 (step) end, single ..." wrapped to
    // lines of at most `width` characters after a ',' or ')'.
    void WriteText(wxTextOutputStream& out, int width) const;
    wxString GetText() const;

    int GetCapacity() const { return capacity; }
    int GetSegmentCount() const { return segmentCount; }
    // Slot `index` (0 .. capacity - 1), also beyond the segments in use.
    const TimeSegment& GetSegment(int index) const { return segments[index]; }
    double GetT0() const { return t0; }
    void SetT0(double value) { t0 = value; }

private:
    bool Allocate(int slots);

    int capacity = 0;
    int segmentCount = 0;
    int iterSegment = 0;
    int iterStep = 0;
    double iterBase = 0.0;
    double t0 = 0.0;
    std::unique_ptr<TimeSegment[]> segments;
};
