/*
 * Collects each message box as a RecordedMessage and answers it with `answer`, while the recorder
 * is installed through SetNotifier.
 */
#include "recorder.h"

MessageRecorder::MessageRecorder(int answer_) : answer(answer_), m_previous(SetNotifier(this)) {}

MessageRecorder::~MessageRecorder()
{
    // Reinstates the notifier that SetNotifier returned at construction.
    SetNotifier(m_previous);
}

int MessageRecorder::MessageBox(const wxString& message, const wxString& caption, long style)
{
    messages.push_back({message, caption, style});
    return answer;
}
