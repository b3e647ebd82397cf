import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  fermerNotification,
  notifications,
  notifier,
  notifierAttention,
  notifierErreur,
  notifierInfo,
  notifierSucces,
} from './notifications';

beforeEach(() => {
  vi.useFakeTimers();
  notifications.set([]);
});
afterEach(() => vi.useRealTimers());

const presents = () => get(notifications).map((n) => n.id);

describe('notifications', () => {
  it.each([
    ['notifier, message alone', () => notifier('m'), 'info', 4000],
    ['notifier with kind erreur', () => notifier('m', 'erreur'), 'erreur', 4000],
    ['notifierSucces', () => notifierSucces('m'), 'succes', 4000],
    ['notifierInfo', () => notifierInfo('m'), 'info', 4000],
    ['notifierErreur', () => notifierErreur('m'), 'erreur', 6000],
    ['notifierAttention', () => notifierAttention('m'), 'attention', 5000],
    ['notifier with its own duration', () => notifier('m', 'succes', 1500), 'succes', 1500],
    ['notifierErreur with its own duration', () => notifierErreur('m', 2500), 'erreur', 2500],
  ] as const)('%s: kind %s, removed after %i ms', (_, lever, type, duree) => {
    const id = lever();
    expect(get(notifications)).toEqual([{ id, message: 'm', type, duree }]);
    vi.advanceTimersByTime(duree - 1);
    expect(presents()).toEqual([id]);
    vi.advanceTimersByTime(1);
    expect(presents()).toEqual([]);
  });

  it('stacks in order of raising, each timed from its own raising', () => {
    const a = notifierSucces('a');
    vi.advanceTimersByTime(1000);
    const b = notifierSucces('b');
    vi.advanceTimersByTime(1000);
    const c = notifierSucces('c');
    expect(presents()).toEqual([a, b, c]);
    vi.advanceTimersByTime(2000);
    expect(presents()).toEqual([b, c]);
    vi.advanceTimersByTime(1000);
    expect(presents()).toEqual([c]);
    vi.advanceTimersByTime(1000);
    expect(presents()).toEqual([]);
  });

  it.each([0, -1])('keeps a notification of duration %i until it is closed', (duree) => {
    const id = notifier('reste', 'info', duree);
    vi.advanceTimersByTime(60_000);
    expect(presents()).toEqual([id]);
    fermerNotification(id);
    expect(presents()).toEqual([]);
  });

  it('never reuses an id, and ignores closing an unknown id or closing twice', () => {
    const premier = notifier('1');
    const second = notifier('2');
    fermerNotification(premier);
    fermerNotification(second);
    const troisieme = notifier('3');
    expect(troisieme).toBe(second + 1);
    fermerNotification(premier);
    fermerNotification(9999);
    expect(presents()).toEqual([troisieme]);
    vi.advanceTimersByTime(4000);
    expect(presents()).toEqual([]);
  });

  it('shows an unknown kind like the others', () => {
    const id = notifier('x', 'bizarre');
    expect(get(notifications)[0]).toMatchObject({ id, type: 'bizarre', duree: 4000 });
  });
});
