#pragma once

// Registers the room share status form "TFDTODADURUM". The contract form opens it to choose a
// room.
void RegisterRoomForms();
