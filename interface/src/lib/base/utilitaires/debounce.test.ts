import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { creerDebounce } from './debounce';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

it('calls once with the last value after the delay, cancels, flushes at once, and swallows failures', async () => {
  const appels: number[] = [];
  const d = creerDebounce((v: number) => {
    appels.push(v);
    if (v === 3) throw new Error('levée');
    if (v === 4) return Promise.reject(new Error('rejet'));
  });
  d.planifier(1);
  d.planifier(2);
  vi.advanceTimersByTime(299);
  expect(appels).toEqual([]);
  vi.advanceTimersByTime(1);
  expect(appels).toEqual([2]);
  d.planifier(9);
  d.annuler();
  vi.advanceTimersByTime(1000);
  d.planifier(5);
  expect(() => d.flush(3)).not.toThrow();
  d.planifier(4);
  vi.advanceTimersByTime(300);
  await Promise.resolve();
  vi.advanceTimersByTime(1000);
  expect(appels).toEqual([2, 3, 4]);
});
