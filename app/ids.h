// Window and command ids of the main frame, the notebook and its pages.
// Standard commands use the toolkit's stock ids (wxID_NEW, wxID_OPEN, ...).
#pragma once

enum
{
    IdNotebook = 6000,
    IdExport = 6001,
    IdInsertRow = 6002,
    IdExclude = 6003,
    IdInclude = 6004,
    IdIncludeAll = 6005,
    IdStart = 6007,
    IdConditions = 6008,
    IdDirectTask = 6009,
    IdInverseTask = 6010,
    IdShowLegend = 6011,
    IdNewPlot = 6012,
    IdPlotFormat = 6015,
    IdCloseTab = 6016,
    IdCloseAll = 6017,

    // Notebook pages; each page's Window-menu item carries the page's id.
    IdMechanismPage = 6019,
    IdModelPage = 6020,
    IdExperimentPage = 6021,
    IdInversePage = 6022,
    IdFirstDynamicPage = 6023,
    IdLastDynamicPage = 6098,

    // Grids and controls of the pages and dialogs.
    IdReactionGrid = 6099,
    IdSpeciesGrid = 6100,
    IdRateGrid = 6101,
    IdReagentText = 6102,
    IdAddReagent = 6103,
    IdDeleteReagent = 6104,
    IdExpGrid = 6105,
    IdExpChoice = 6106,
    IdAddColumn = 6107,
    IdWeightText = 6108,
    IdAutoWeighting = 6109,
    IdSolutionGrid = 6110,
    IdLegend = 6111,
    IdConditionsDialog = 6112,
    IdPlotDialog = 6119
};

// Number of dynamic page ids.
constexpr int DynamicPageIds = IdLastDynamicPage - IdFirstDynamicPage + 1;
