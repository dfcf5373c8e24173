-- A small family for the screen-reader sessions: two groups, four persons, two whats, three photos.
INSERT INTO "グループDB" (gu_id, gu_name) VALUES (1, '家族'), (2, '友人');
INSERT INTO "名前DB" (na_id, na_name, na_yy, na_mm, na_dd, na_sex, na_guid) VALUES
    (1, '太郎', 1980, 4, 1, 0, 1), (2, '花子', 1982, 7, 15, 1, 1),
    (3, '次郎', 2010, 5, 5, 0, 1), (4, '友子', 1981, 1, 20, 1, 2);
INSERT INTO "場所DB" (ba_id, ba_name) VALUES (1, '公園'), (2, '運動会');
INSERT INTO "管理DB" (Ka_yy, Ka_mm, Ka_dd, ka_baid, ka_syaid, ka_keisiki, ka_taitol, ka_ok, ka_nameid) VALUES
    (2015, 5, 5, 1, 1, 'JPG', '花見', '0', '0000100002'),
    (2016, 10, 9, 2, 1, 'JPG', '徒競走', '1', '00003'),
    (2017, 8, 1, 1, 2, 'JPG', '海', '0', '000010000200003');
