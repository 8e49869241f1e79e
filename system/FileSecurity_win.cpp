#include "FileSecurity_win.h"

#include <vector>

namespace {

// A well-known SID of one subauthority, freed with the owner.
class WellKnownSid
{
public:
    WellKnownSid(SID_IDENTIFIER_AUTHORITY authority, DWORD subauthority)
    {
        ::AllocateAndInitializeSid(&authority, 1, subauthority, 0, 0, 0, 0, 0, 0, 0, &sid_);
    }
    ~WellKnownSid()
    {
        if (sid_ != nullptr)
            ::FreeSid(sid_);
    }
    WellKnownSid(const WellKnownSid &) = delete;
    WellKnownSid &operator=(const WellKnownSid &) = delete;

    PSID Get() const { return sid_; }

private:
    PSID sid_ = nullptr;
};

} // namespace

bool UnderWine()
{
    static const bool wine = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// Under Wine a file's DACL is a view of its Unix mode: an entry for the owner (full access
// where the owner may write) and one for everyone where others may read; the group's bits
// and the execute bits are not in it, so nothing a program reads tells 600 from 640, 660 or
// 700. A DACL set is made a mode again, the owner's entry giving the group the owner's bits
// and the folder's inherited entries adding others': copied as it is, it makes any file 0775.
// So the new file gets only the entries that make the old file's visible rights again: the
// owner's read and write, through an owner Wine counts as nobody's group, and the others'
// for the group and others alike. A 600 or 644 file stays so; the group keeps no more than
// others (640 and 660 come back 600), and execute bits go.
DWORD CopyModeUnderWine(const FileSecurity &old, HANDLE to)
{
    const auto rightsOf = [](ACCESS_MASK mask) -> ACCESS_MASK {
        ACCESS_MASK rights = 0;
        if (mask & FILE_READ_DATA)
            rights |= FILE_GENERIC_READ;
        if (mask & FILE_WRITE_DATA)
            rights |= FILE_GENERIC_WRITE;
        return rights;
    };
    const WellKnownSid world(SECURITY_WORLD_SID_AUTHORITY, SECURITY_WORLD_RID);
    const WellKnownSid system(SECURITY_NT_AUTHORITY, SECURITY_LOCAL_SYSTEM_RID);
    if (world.Get() == nullptr || system.Get() == nullptr)
        return ERROR_NOT_ENOUGH_MEMORY;
    ACCESS_MASK user = 0, others = 0;
    const PACL dacl = old.Dacl();
    for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
        void *entry = nullptr;
        if (!::GetAce(dacl, i, &entry) || static_cast<ACE_HEADER *>(entry)->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        auto *const allowed = static_cast<ACCESS_ALLOWED_ACE *>(entry);
        const PSID sid = &allowed->SidStart;
        if (::EqualSid(sid, world.Get()))
            others |= rightsOf(allowed->Mask);
        else if (old.Owner() != nullptr && ::EqualSid(sid, old.Owner()))
            user |= rightsOf(allowed->Mask);
    }
    alignas(DWORD) unsigned char aclBuffer[256];
    auto *const acl = reinterpret_cast<PACL>(aclBuffer);
    SECURITY_DESCRIPTOR wanted;
    const bool copied =
        ::InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION)
        && (user == 0 || ::AddAccessAllowedAce(acl, ACL_REVISION, user, system.Get()))
        && (others == 0 || ::AddAccessAllowedAce(acl, ACL_REVISION, others, world.Get()))
        && ::InitializeSecurityDescriptor(&wanted, SECURITY_DESCRIPTOR_REVISION)
        && ::SetSecurityDescriptorOwner(&wanted, system.Get(), FALSE)
        && ::SetSecurityDescriptorDacl(&wanted, TRUE, acl, FALSE)
        // The object's own call: the library's would add the folder's inherited entries.
        && ::SetKernelObjectSecurity(to, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &wanted);
    return copied ? ERROR_SUCCESS : ::GetLastError();
}

DWORD CopySecurity(const FileSecurity &old, HANDLE to)
{
    if (UnderWine())
        return CopyModeUnderWine(old, to);
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION
        | (old.DaclProtected() ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    // Giving a file to another owner takes a privilege we may lack: then the DACL alone.
    if (::SetSecurityInfo(to, SE_FILE_OBJECT, what | OWNER_SECURITY_INFORMATION, old.Owner(), nullptr, old.Dacl(),
                          nullptr)
        == ERROR_SUCCESS)
        return ERROR_SUCCESS;
    return ::SetSecurityInfo(to, SE_FILE_OBJECT, what, nullptr, nullptr, old.Dacl(), nullptr);
}

// Under Wine every file of another Unix user shows one owner that is none of these, and a
// new file is always the converting user's.
bool MayOwn(PSID owner)
{
    if (owner == nullptr)
        return true;
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    const auto information = [token](TOKEN_INFORMATION_CLASS kind) {
        DWORD size = 0;
        ::GetTokenInformation(token, kind, nullptr, 0, &size);
        std::vector<unsigned char> buffer(size);
        if (size == 0 || !::GetTokenInformation(token, kind, buffer.data(), size, &size))
            buffer.clear();
        return buffer;
    };
    const std::vector<unsigned char> user = information(TokenUser);
    const std::vector<unsigned char> groups = information(TokenGroups);
    ::CloseHandle(token);
    if (!user.empty() && ::EqualSid(reinterpret_cast<const TOKEN_USER *>(user.data())->User.Sid, owner))
        return true;
    if (groups.empty())
        return false;
    const auto *const list = reinterpret_cast<const TOKEN_GROUPS *>(groups.data());
    for (DWORD i = 0; i < list->GroupCount; ++i) {
        if ((list->Groups[i].Attributes & SE_GROUP_OWNER) && ::EqualSid(list->Groups[i].Sid, owner))
            return true;
    }
    return false;
}
