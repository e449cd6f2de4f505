// A whole task as the application holds it, without the application, and a
// scratch folder for the files the tests read and write.
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/sstream.h>
#include <wx/txtstrm.h>

#include "model/conditions.h"
#include "model/expdata.h"
#include "model/modeldescr.h"
#include "model/reacttable.h"
#include "model/safefile.h"
#include "model/taskfile.h"
#include "model/taskmark.h"

struct TaskObjects
{
    ReactTable mechanism{MechanismRows};
    ModelDescr model;
    ExpDataTable experiment{ExpTableRows};
    Conditions conditions;
    wxString description;
    int flags = 0;
    wxInputStream* loadStream = nullptr;
    TaskData task{mechanism, model, experiment, conditions, description, flags, &loadStream};

    // The task file's text as the writer makes it.
    wxString Written()
    {
        wxStringOutputStream raw;
        wxTextOutputStream out(raw, wxEOL_UNIX);
        WriteTask(out, task);
        out.Flush();
        return raw.GetString();
    }
};

// The folder holding the example task files.
inline wxString ExamplesDir()
{
    wxFileName here(wxString::FromUTF8(__FILE__));
    here.RemoveLastDir();
    here.RemoveLastDir();
    here.AppendDir(wxT("examples"));
    return here.GetPath();
}

// A file of tests/headless/data.
inline wxString TestDataPath(const char* name)
{
    wxFileName path(wxString::FromUTF8(__FILE__));
    path.AppendDir(wxT("data"));
    path.SetFullName(wxString::FromUTF8(name));
    return path.GetFullPath();
}

inline std::string ReadBytes(const wxString& path)
{
    std::string bytes;
    if (FILE* f = wxFopen(path, wxT("rb"))) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

inline void WriteBytes(const wxString& path, const std::string& bytes)
{
    FILE* f = wxFopen(path, wxT("wb"));
    ASSERT_NE(f, nullptr) << path.utf8_str();
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
}

// A fresh folder for each test, removed afterwards; write failures off.
class ScratchDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = wxFileName::CreateTempFileName(wxT("vamtask"));
        wxRemoveFile(dir);
        ASSERT_TRUE(wxMkdir(dir));
        ClearTaskChanged();
    }
    void TearDown() override
    {
        SafeFileWriter::FailWritesAfter(-1);
        wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
        ClearTaskChanged();
    }
    wxString Path(const char* name) const { return dir + wxT("/") + name; }

    wxString dir;
};
