/*
 * Defines the installer state buffers that the header declares; as globals they start zeroed, so
 * each name and path reads as empty until it is set.
 */
#include "InstallerState.h"

char InstallPath[STATE_PATH_SIZE];
char CarName[STATE_NAME_SIZE];
char SkinName[STATE_NAME_SIZE];
char SkinDirName[STATE_NAME_SIZE];
char VehicleCfgPath[STATE_PATH_SIZE];
char VehicleOldPath[STATE_PATH_SIZE];
char VehicleNewPath[STATE_PATH_SIZE];
char VehicleOrigPath[STATE_PATH_SIZE];
char VehicleOrigTempPath[STATE_PATH_SIZE];
char RunRecordPath[STATE_PATH_SIZE];
char RunRecordTempPath[STATE_PATH_SIZE];
char SingleSkinDir[STATE_PATH_SIZE];
char MultiSkinDir[STATE_PATH_SIZE];
CfgReader* CurrentCfgReader = nullptr;
