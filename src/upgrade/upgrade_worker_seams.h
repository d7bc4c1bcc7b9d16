// The calls the upgrade worker makes into other subsystems and the shell it runs the update script
// with, replaceable by tests (a recording that will not stop, a refused gate, a counted settings
// save, another shell).
#pragma once

struct upgrade_worker_ops {
    bool (*lrf_begin)();
    void (*lrf_end)();
    bool (*recoil_gate_acquire)();
    void (*recoil_gate_release)();
    int (*recoil_record_stop)();
    bool (*recoil_state_check)();
    void (*recoil_tip_set_visible)(bool);
    int (*recording_state_check)();
    int (*record_stop)();
    void (*paras_save)();
    int (*fw_update)();
    // The shell that runs the update script, "/bin/sh"; a test may give one that passes on the
    // signal state it starts with, which the device's may do.
    const char *shell;
};

/** The ops the worker uses; the defaults are the real subsystems. Change them only while no
 *  worker runs. */
extern upgrade_worker_ops upgrade_worker_test_ops;
/** The real subsystems' ops, for a test to restore. */
upgrade_worker_ops upgrade_worker_default_ops();
