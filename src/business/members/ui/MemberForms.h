#pragma once

// Registers the member, room status and sales staff forms ("TFDTUye", "TFDTODADURUM",
// "TFDTPersonel") and the main window's commands that open them: "Üyeler" (BTNUYE) and
// "Satış Uzm" (ToolButton1). The room status is opened by the contract form to choose a room.
void RegisterMemberForms();
