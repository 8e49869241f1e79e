#include "AccessCopy.h"

#include <acl/libacl.h>
#include <attr/error_context.h>
#include <attr/libattr.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace {

// The libraries report each failure through the context, with errno still set by the call
// that failed; only the first that is not a lack of support counts.
struct FirstError
{
    error_context context;
    int err = 0;
};

void Record(error_context *context, const char *, ...)
{
    auto *first = reinterpret_cast<FirstError *>(context);
    const int err = errno;
    if (first->err == 0 && err != ENOTSUP && err != ENOSYS)
        first->err = err;
}

// Besides what attr_copy_fd leaves out by default (the ACLs, which perm_copy_fd copies, and
// /etc/xattr.conf's list), the security namespace: the security modules label the new file
// themselves, an IMA hash describes the old content, and writing them needs privileges a
// user lacks.
int ShouldCopy(const char *name, error_context *context)
{
    if (std::strncmp(name, "security.", 9) == 0)
        return 0;
    return attr_copy_check_permissions(name, context);
}

} // namespace

int CopyAccessAndAttributes(const std::string &fromPath, int from, const std::string &toPath, int to)
{
    FirstError first{{Record, nullptr, nullptr}};
    if (perm_copy_fd(fromPath.c_str(), from, toPath.c_str(), to, &first.context) != 0 && first.err != 0)
        return first.err;
    attr_copy_fd(fromPath.c_str(), from, toPath.c_str(), to, ShouldCopy, &first.context);
    return first.err;
}
