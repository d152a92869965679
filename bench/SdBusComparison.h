#pragma once
// The rows of bus_roundtrip taken with a plain sd-bus client (SdBusClient.h),
// so the client library is not in the figures:
//   e) Properties.Get lEnd and Invoke(0x68030009, flags 2) through the
//      daemon, qv_Runtime against the minimal sd-bus server of the bench,
//      in turns in the same run;
//   f) the same two calls on a direct (peer-to-peer) connection to
//      qv_Runtime (the address from GetPeerAddress), and to the minimal
//      server's own socket;
// each also against a raw Unix-socket ping-pong of the same sizes. Taken
// twice: with every process where the scheduler puts it, and with the
// client, the daemon, both servers and the raw-socket peers on one CPU.

#include <QString>

namespace bench {

class PrivateBus;
class RawPeers;

struct SdBusComparisonOptions {
    QString minimalServer;  // bench_minimal_server
    int calls = 500;        // per batch; the raw batches are 10 times as long
    int batches = 7;
    int pinCpu = 0;         // the CPU of the pinned run; < 0: no pinned run
};

// Starts the minimal server on `bus` (qv_Runtime is activated there) and
// prints the RESULT lines e) and f). Throws std::runtime_error.
void compareOverSdBus(PrivateBus& bus, RawPeers& raw, const SdBusComparisonOptions& o);

}  // namespace bench
