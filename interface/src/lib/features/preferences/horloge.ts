// The top bar's clock: the time text, the date text of the chosen format, and how often both refresh.
import { FORMATS_DATE, type FormatDate } from './store';

/** Milliseconds between two ticks: the fraction of a second only moves visibly at 50 ms. */
export function intervalleHorloge(format: FormatDate): number {
  return format === 'millisecondes' ? 50 : 1000;
}

/** Hours, minutes and seconds on two digits, plus milliseconds in the "millisecondes" format. */
export function formaterHeure(moment: Date, locale: string, format: FormatDate): string {
  return moment.toLocaleTimeString(locale, {
    hour: '2-digit',
    minute: '2-digit',
    second: '2-digit',
    ...(format === 'millisecondes' ? { fractionalSecondDigits: 3 } : {}),
  });
}

export function formaterDate(moment: Date, locale: string, format: FormatDate): string {
  return moment.toLocaleString(locale, FORMATS_DATE[format]);
}
