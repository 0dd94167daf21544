#pragma once

// Registers the member and sales staff forms ("TFDTUye", "TFDTPersonel").
void RegisterMemberForms();
