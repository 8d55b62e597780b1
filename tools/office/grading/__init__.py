"""The grading engine, one for grading a class (office.grading.grade,
tools/grade.py, grade.cmake) and for a learner's folders under mine/
(office.grading.mine, the mine workflow). See office.grading.engine."""
