// jsdom has no Web Animations: Svelte's transitions call element.animate. This stands in for it, each
// animation finishing at once, so that a test sees an element's transition end as soon as it starts.
export function sansWebAnimations(): void {
  Element.prototype.animate ??= function () {
    const animation = {
      onfinish: null as null | (() => void),
      cancel() {},
      finished: Promise.resolve(),
      currentTime: 0,
      playState: 'finished',
    };
    queueMicrotask(() => animation.onfinish?.());
    return animation as unknown as Animation;
  };
  Element.prototype.getAnimations ??= () => [];
}
