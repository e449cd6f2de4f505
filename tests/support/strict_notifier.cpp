// Any message box that a test did not expect is a failure, never a modal
// dialog waiting for a person.
#include <gtest/gtest.h>

#include "model/notify.h"

namespace {

class FailingNotifier : public Notifier
{
public:
    int MessageBox(const wxString& message, const wxString& caption, long) override
    {
        ADD_FAILURE() << "unexpected message box [" << caption.utf8_str() << "]: "
                      << message.utf8_str();
        return wxCANCEL;
    }
    void Bell() override { ADD_FAILURE() << "unexpected bell"; }
};

class StrictNotifierEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { SetNotifier(&m_failing); }
    void TearDown() override { SetNotifier(nullptr); }

private:
    FailingNotifier m_failing;
};

}  // namespace

// Registered before main runs, in every test program that links the support library.
[[maybe_unused]] static ::testing::Environment* const g_strictNotifier =
    ::testing::AddGlobalTestEnvironment(new StrictNotifierEnvironment);
