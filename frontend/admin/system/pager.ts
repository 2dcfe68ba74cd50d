/** Rows per page of the backup and snapshot tables. */
export const PAGE_SIZE = 10;

/** The number of pages for `total` rows: at least 1. */
export function pageCount(total: number): number {
  return Math.max(1, Math.ceil(Math.max(0, total) / PAGE_SIZE));
}

/** The pager's state on `page` of `total` rows. */
export function pagerState(page: number, total: number) {
  const pages = pageCount(total);
  return { pages, text: `${page} / ${pages}`, canBack: page > 1, canForward: page < pages };
}
