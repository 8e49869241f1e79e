#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

// A file's owner and DACL as GetSecurityInfo gives them, in one block the system allocated
// and this frees.
class FileSecurity
{
public:
    explicit FileSecurity(HANDLE file)
        : error_(::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                   &owner_, nullptr, &dacl_, nullptr, &descriptor_))
    {}
    ~FileSecurity() { ::LocalFree(descriptor_); }
    FileSecurity(const FileSecurity &) = delete;
    FileSecurity &operator=(const FileSecurity &) = delete;

    // ERROR_SUCCESS, or the system's reason why it could not be read.
    DWORD Error() const { return error_; }
    PSID Owner() const { return owner_; }
    PACL Dacl() const { return dacl_; }
    bool DaclProtected() const
    {
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        return ::GetSecurityDescriptorControl(descriptor_, &control, &revision) && (control & SE_DACL_PROTECTED);
    }

private:
    PSID owner_ = nullptr;
    PACL dacl_ = nullptr;
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    DWORD error_;
};

// Whether the program runs under Wine, whose ntdll says its version.
bool UnderWine();

// Under Wine, the old file's visible rights given to the file open as to (see the definition).
// Returns ERROR_SUCCESS or the system's reason.
DWORD CopyModeUnderWine(const FileSecurity &old, HANDLE to);

// The old file's security descriptor given to the new one: its DACL, inherited entries
// and protection as they are, and its owner where we may set it. Returns ERROR_SUCCESS or the
// system's reason.
DWORD CopySecurity(const FileSecurity &old, HANDLE to);

// Whether a file this process makes can be given owner: the process's user, or a group of
// its token that may own what the user makes (Administrators, for a program run elevated).
bool MayOwn(PSID owner);
