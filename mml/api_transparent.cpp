// Port operations and file transfers passed straight to the communication
// interface, for clients that talk to the port themselves.

#include "mml.h"
#include "trelan.h"

extern "C" {

MML_API int32_t MML_ITransparent_Open(NCCHANNEL channel, uint32_t mode)
{
    // Each call in this file passes its arguments unchanged to the matching COMM function and
    // returns that result as is; none of them looks up the channel record, writes lastError or
    // takes a busy guard.
    return COMMOpen(channel, mode);
}

MML_API int32_t MML_ITransparent_Close(NCCHANNEL channel, uint32_t mode)
{
    return COMMClose(channel, mode);
}

MML_API int32_t MML_ITransparent_Info(NCCHANNEL channel, COMMINFO* info)
{
    return COMMInfo(channel, info);
}

MML_API int32_t MML_ITransparent_Mode(NCCHANNEL channel, uint32_t mode, uint32_t value)
{
    return COMMMode(channel, mode, value);
}

MML_API uint32_t MML_ITransparent_Error(NCCHANNEL channel, uint32_t* category, char* text, uint32_t size)
{
    // This reports the port's own error through COMMError and has no link to the module's
    // lastError.
    return COMMError(channel, category, text, size);
}

MML_API int32_t MML_ITransparent_State(NCCHANNEL channel)
{
    return COMMState(channel);
}

MML_API int32_t MML_ITransparent_Write(NCCHANNEL channel, const void* bytes, uint32_t count)
{
    return COMMWrite(channel, bytes, count);
}

MML_API int32_t MML_ITransparent_Read(NCCHANNEL channel, void* buffer, uint32_t size)
{
    return COMMRead(channel, buffer, size);
}

MML_API int32_t MML_ITransparent_SetupConnection(NCCHANNEL channel, uint32_t value)
{
    // Connection setup and hangup go straight to the port, bypassing the source's connect and
    // release handling.
    return COMMSetupConnection(channel, value);
}

MML_API int32_t MML_ITransparent_HangupConnection(NCCHANNEL channel)
{
    return COMMHangupConnection(channel);
}

MML_API int32_t MML_ITransparent_ConfigInfo(NCCHANNEL channel, char* text, uint32_t size)
{
    return COMMConfigInfo(channel, text, size);
}

MML_API uint32_t MML_IFileTransfer_FileUpload(
    NCCHANNEL channel, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d)
{
    // The four values pass through as plain uintptr_t, so their meaning is defined only by
    // COMMFileUpload and COMMFileDownload.
    return COMMFileUpload(channel, a, b, c, d);
}

MML_API uint32_t MML_IFileTransfer_FileDownload(
    NCCHANNEL channel, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d)
{
    return COMMFileDownload(channel, a, b, c, d);
}

}  // extern "C"
