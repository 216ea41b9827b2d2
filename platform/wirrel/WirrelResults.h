#pragma once
// Sizes and result codes of the host-communication library.

namespace wirrel {

// The send-receive buffer and the longest short text.
constexpr int kBufferSize = 4096;
constexpr int kShortTextMax = 255;
// The longest password the host keeps (the longest a logon takes).
constexpr int kPasswordMaxLength = 8;
// Where a host text (result 2) starts in the buffer.
constexpr int kHostTextOffset = 6;

// The longest a host call waits for the host (milliseconds).
constexpr int kHostTimeoutMs = 10000;

// Send-receive results.
constexpr int kReply = 1;
constexpr int kHostText = 2;
constexpr int kUserAborted = 3;
constexpr int kCommunicationsFailure = 4;
constexpr int kTransmitError = 5;
constexpr int kReceiveError = 6;

// Session open: 0 = open; a failed link gives kCommunicationsFailure.
constexpr int kOpened = 0;
// Password update done.
constexpr int kPasswordUpdated = 7;
// Session open or password update while no user is signed on at the host.
constexpr int kNotSignedOn = 8;
// Password update the host refused (the old password is wrong, the new one empty).
constexpr int kPasswordRefused = 9;

// Results of the calls the simulator does not serve (remote files, accounting tables).
constexpr int kRemoteFileFetched = 200;
constexpr int kRemoteFileNotFound = 404;
constexpr int kAcctProcessingError = 1;

} // namespace wirrel
