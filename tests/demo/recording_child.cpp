/*
 * Records one game session in a forked child, so the game's process-wide state never touches the
 * test. The child sets the pad source, installs recording into run.kvd with frame hashes in
 * recorded.txt, then starts and runs the game. The parent returns the child's exit status, or -1
 * if fork or wait fails. keys_of slices one frame's snapshot out of the demo's shared key array.
 */
#include "recording_child.h"

#include "app/startup.h"
#include "demo/demo.h"

#include <sys/wait.h>
#include <unistd.h>

int record_in_child(const std::string& dir, const PadSource* source) {
    const pid_t pid = fork();
    if (pid == 0) {
        // A hung child dies of SIGALRM after 60 seconds, and the parent reports that as 100 plus
        // the signal number.
        alarm(60);
        if (chdir(dir.c_str()) != 0) {
            // Codes 20 and 21 tell a failed chdir apart from a failed demo_install.
            _exit(20);
        }
        set_pad_source(source);
        DemoOptions options;
        options.record = "run.kvd";
        options.hashes = "recorded.txt";
        std::string error;
        if (!demo_install(options, &error)) {
            _exit(21);
        }
        char name[] = "korvessa";
        char* argv[] = {name, nullptr};
        start_up(1, argv);
        demo_begin();
        run_game();
        _exit(demo_finish());
    }
    int wstatus = 0;
    if (pid < 0 || waitpid(pid, &wstatus, 0) != pid) {
        return -1;
    }
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 100 + WTERMSIG(wstatus);
}

std::vector<uint16_t> keys_of(const Demo& demo, size_t frame) {
    const DemoFrame& f = demo.frames[frame];
    return std::vector<uint16_t>(demo.keys.begin() + f.keys_begin, demo.keys.begin() + f.keys_end);
}
