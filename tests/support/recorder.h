// Stands in for message boxes and the bell while a test runs.
#pragma once

#include <vector>

#include "model/notify.h"

struct RecordedMessage
{
    wxString message;
    wxString caption;
    long style;
};

class MessageRecorder : public Notifier
{
public:
    // Installs itself for its lifetime; `answer` is what every box returns.
    explicit MessageRecorder(int answer = wxOK);
    ~MessageRecorder() override;

    int MessageBox(const wxString& message, const wxString& caption, long style) override;
    void Bell() override { ++bells; }

    std::vector<RecordedMessage> messages;
    int bells = 0;
    int answer;

private:
    Notifier* m_previous;
};
