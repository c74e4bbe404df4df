"""The measuring and report half of scripts/bench, which runs its modules with this folder's
parent and tests/session on PYTHONPATH:

    x11                 kvirl and the floor program side by side on a private X server
    players             kvirl beside the floor and the players animate and gifview, all at
                        once, each on its own X server; with x_requests, which counts the X
                        requests a program sends, and players_report, the table of it
    soak                kvirl alone at its fastest period for a long run, and its picture
    soak_picture        draws that picture again from a soak's results
    accessibility_cost  kvirl's CPU with Qt's accessibility bridge off and on
    wine_timer          Kvirl.exe's timer ticks a second under Wine, counted in its process
    instructions        instructions per tick at 80 ms under callgrind, kvirl and the floor;
                        run by hand, as docs/performance.md#at-80-ms-where-the-time-goes
                        shows, since it needs valgrind
    report              the table of all the results a run left

Each is run as `python3 -m kvirl_bench.NAME`; `--help` says what it takes.
"""
