// A configuration store of the framework's own for one test: a fresh
// directory under the temporary folder, emptied and removed at the end, so
// that tests running side by side never share saved entries.
#pragma once
#include <windows.h>

#include <string>

#include "vqsim.h"

class tTestConfigStore {
public:
    tTestConfigStore() {
        static int counter = 0;
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        directory_ = std::string(temp) + "vqcfg-" + std::to_string(GetCurrentProcessId()) + "-" +
                     std::to_string(++counter);
        CreateDirectoryA(directory_.c_str(), nullptr);
        vqsimConfigStoreSetDirectory(directory_.c_str());
        vqsimConfigStoreReset();
    }
    ~tTestConfigStore() {
        vqsimConfigStoreSetDirectory(directory_.c_str());
        vqsimConfigStoreReset();
        RemoveDirectoryA(directory_.c_str());
        vqsimConfigStoreSetDirectory(nullptr);
    }
    tTestConfigStore(const tTestConfigStore&) = delete;
    tTestConfigStore& operator=(const tTestConfigStore&) = delete;

    const std::string& directory() const { return directory_; }
    std::string file() const { return directory_ + "\\vqconfig.ini"; }

private:
    std::string directory_;
};
