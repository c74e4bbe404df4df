"""The arithmetic of the benchmark's standing against the players: figures per second made
figures per tick, and ratios taken round by round before their median."""

import pytest

from kvirl_bench import players_report as report


def run(cpu, x_cpu=0.0, frames=12.5):
    return {"cpu": cpu, "x_cpu": x_cpu, "paints": frames, "frames": frames, "wakeups": frames}


def test_a_figure_per_second_at_80_ms_is_twelve_and_a_half_times_its_figure_per_tick():
    assert report.per_tick(25.0, 80) == pytest.approx(2.0)
    assert report.per_tick(1000.0, 1) == pytest.approx(1.0)


def test_cpu_seconds_per_second_are_microseconds_per_tick():
    # 5.3 ms of CPU a second at 12.5 ticks a second: 424 µs a tick.
    assert report.cpu_us_per_tick(0.0053, 80) == pytest.approx(424.0)


def test_a_ratio_is_the_named_program_over_the_other():
    rounds = [{"kvirl": run(0.001), "animate": run(0.004)}]
    assert report.median_ratio(rounds, "kvirl", "animate") == pytest.approx(0.25)


def test_program_and_x_server_add_up_before_the_ratio():
    rounds = [{"kvirl": run(0.001, 0.002), "gifview": run(0.0005, 0.0025)}]
    assert report.median_ratio(rounds, "kvirl", "gifview",
                               report.program_and_x_cpu) == pytest.approx(1.0)


def test_the_ratio_is_the_median_of_each_rounds_own_ratio():
    # Kvirl slowed in two of five rounds: round by round it costs half of what animate does in
    # three of them, though the ratio of the two medians would say 1.5.
    rounds = [{"kvirl": run(k), "animate": run(a)}
              for k, a in ((0.001, 0.002), (0.002, 0.004), (0.003, 0.006), (0.010, 0.001),
                           (0.010, 0.001))]
    assert report.round_ratios(rounds, "kvirl", "animate")[3] == pytest.approx(10.0)
    assert report.median_ratio(rounds, "kvirl", "animate") == pytest.approx(0.5)


def test_a_programs_figure_is_its_median_over_the_rounds():
    rounds = [{"kvirl": run(cpu)} for cpu in (0.004, 0.100, 0.005)]
    assert report.median_per_tick(rounds, "kvirl", "cpu", 80) == pytest.approx(400.0)
    assert report.median_per_tick(rounds, "kvirl", "frames", 80) == pytest.approx(1.0)
