import { afterEach, expect, it, vi } from 'vitest';
import { creerParImage } from './par-image';

afterEach(() => vi.unstubAllGlobals());

it('runs once per frame with the last value, and at once when flushed or without frames', () => {
  const rappels: FrameRequestCallback[] = [];
  vi.stubGlobal('requestAnimationFrame', (f: FrameRequestCallback) => rappels.push(f));
  vi.stubGlobal('cancelAnimationFrame', () => {});
  const vus: number[] = [];
  const p = creerParImage((v: number) => vus.push(v));
  p.planifier(1);
  p.planifier(2);
  expect([vus, rappels.length]).toEqual([[], 1]);
  rappels[0](0);
  expect(vus).toEqual([2]);
  p.planifier(3);
  p.vider();
  p.vider();
  p.planifier(4);
  p.annuler();
  expect(vus).toEqual([2, 3]);
  vi.stubGlobal('requestAnimationFrame', undefined);
  p.planifier(5);
  expect(vus).toEqual([2, 3, 5]);
});
