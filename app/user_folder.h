// The per-user folder. Bodies in app/win32 and app/native.
#ifndef APP_USER_FOLDER_H
#define APP_USER_FOLDER_H

#include <string>

// The folder of that name under the user's Documents folder, made when
// missing; "userdata\\" (without the name) when there is no Documents folder.
std::string GetUserDataFolder(const std::string& name);

#endif
