/*
 * Puts the form class TFDTODADURUM into the form registry under that same name.
 */
#include "business/rooms/ui/RoomForms.h"

#include "business/rooms/ui/DTODADURUM.h"
#include "stdforms/ui/FormRegistry.h"

void RegisterRoomForms()
{
    RegisterFormClass<TFDTODADURUM>(QStringLiteral("TFDTODADURUM"));
}
